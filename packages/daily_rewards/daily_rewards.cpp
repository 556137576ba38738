/*
 * Shows a calendar of daily rewards and turns a claim into calls to listeners. The day logic and
 * the stored state sit behind DailyRewardCalendar, which is built anew from saveKey for each
 * query, so the panel holds no copy of the day. Whether it comes from the button or the method
 * table, a claim goes through claim(), which ends in refresh() on either path so that the button,
 * label and marks follow the calendar.
 */
#include "packages/daily_rewards/daily_rewards.h"

#include "engine/core/log.h"
#include "packages/daily_rewards/daily_reward_calendar.h"

namespace cb {

void DailyRewards::fields(FieldVisitor& f) {
    f("saveKey", saveKey);
    f("rewards", rewards);
    f("claimButton", claimButton);
    f("dayText", dayText);
    f("claimedMarks", claimedMarks);
    f("todayMarks", todayMarks);
    f("onClaimed", onClaimed);
}

void DailyRewards::methods(MethodTable& m) {
    m.add("Claim", &DailyRewards::claim);
    m.add("Refresh", &DailyRewards::refresh);
}

int DailyRewards::addClaimListener(ClaimListener fn) {
    // Tokens start at 1 and go up by one, so a removed listener's token is not handed out again.
    listeners_.emplace_back(++lastToken_, std::move(fn));
    return lastToken_;
}

void DailyRewards::removeClaimListener(int token) {
    std::erase_if(listeners_, [token](const auto& l) { return l.first == token; });
}

bool DailyRewards::canClaim() { return DailyRewardCalendar(saveKey).canClaim(Engine::current().clock().localDay()); }

int DailyRewards::nextDay() { return DailyRewardCalendar(saveKey).nextDay(); }

int DailyRewards::rewardOfDay(int day) const {
    return day >= 1 && day <= static_cast<int>(rewards.size()) ? rewards[day - 1] : 0;
}

void DailyRewards::claim() {
    const int day = DailyRewardCalendar(saveKey).claim(Engine::current().clock().localDay());
    // The calendar answers 0 when nothing was claimed, so no listener is told.
    if (day == 0) {
        Log::info("daily rewards: today's reward is already claimed");
        refresh();
        return;
    }
    const DailyRewardClaim c{day, rewardOfDay(day)};
    Log::info(cat("daily rewards: day ", c.day, " claimed, reward ", c.reward));
    // A listener may remove itself (or the panel) while it is told.
    auto snapshot = listeners_;
    for (auto& [token, fn] : snapshot) fn(c);
    onClaimed.invoke(Arg{c.day});
    refresh();
}

void DailyRewards::refresh() {
    const bool open = canClaim();
    const int next = nextDay();
    if (claimButton) claimButton->interactable = open;
    if (dayText) dayText->text = cat("Day ", next);
    // Day 7 claimed today shows the full week until tomorrow starts a new one.
    const int claimed = !open && next == 1 ? DailyRewardCalendar::kDays : next - 1;
    // Mark i stands for day i + 1: with day 4 next, claimed is 3 and marks 0 to 2 are shown.
    for (std::size_t i = 0; i < claimedMarks.size(); ++i)
        if (GameObject* m = claimedMarks[i].get()) m->setActive(static_cast<int>(i) < claimed);
    for (std::size_t i = 0; i < todayMarks.size(); ++i)
        if (GameObject* m = todayMarks[i].get()) m->setActive(open && static_cast<int>(i) == next - 1);
}

void DailyRewards::OnEnable() { refresh(); }

void DailyRewards::Start() {
    // The button may sit on an object that outlives this panel.
    Ref<DailyRewards> self(this);
    if (claimButton) claimButton->onClick.addListener([self] {
        if (DailyRewards* d = self.get()) d->claim();
    });
}

}  // namespace cb
