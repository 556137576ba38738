#pragma once
// The daily-rewards panel's model: a 7-day calendar whose claims are heard by
// whoever pays them. The package pays nothing itself; a claim tells the
// listeners the calendar day and the reward set for it in the data.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace cb {

struct DailyRewardClaim {
    int day = 0;     // 1..7
    int reward = 0;  // the value set for that day
};

class DailyRewards : public Behaviour {
public:
    // Prefix of the two save-store keys of the calendar (<key>Day, <key>Date).
    std::string saveKey = "DailyReward";
    // The reward of each calendar day, day 1 first; days without an entry
    // reward 0.
    std::vector<int> rewards;
    Ref<Button> claimButton;  // optional: clickable while today is unclaimed
    Ref<Text> dayText;        // optional: "Day 3"
    // Optional, one per calendar day, day 1 first: the marks of the days
    // claimed in this round of seven, and the mark of the day a claim pays now.
    std::vector<Ref<GameObject>> claimedMarks;
    std::vector<Ref<GameObject>> todayMarks;
    Event onClaimed;          // bound in data; carries the day claimed

    using ClaimListener = std::function<void(const DailyRewardClaim&)>;
    int addClaimListener(ClaimListener fn);
    void removeClaimListener(int token);

    // Local date from the engine's clock.
    bool canClaim();
    int nextDay();
    int rewardOfDay(int day) const;
    // Claims today's reward when it is not claimed yet: raises the claim to
    // the listeners, then onClaimed. Does nothing on an already claimed day.
    void claim();
    // Brings the button and the label up to date with the calendar.
    void refresh();

    void fields(FieldVisitor& f) override;
    static void methods(MethodTable& m);
    void OnEnable() override;
    void Start() override;

private:
    std::vector<std::pair<int, ClaimListener>> listeners_;
    int lastToken_ = 0;
};

}  // namespace cb
