/*
 * Keeps the achievement definitions and counts progress towards their goals in PlayerPrefs. report
 * and addProgressByTitle resolve their argument to ids and end in addProgress, which alone writes
 * the store, decides on an unlock and calls the listeners. Progress and flags are read from the
 * store on each call, with no copy held here.
 */
#include "packages/achievements/achievements_service.h"

#include <algorithm>
#include <climits>
#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/player_prefs.h"

namespace cb {

SystemEntry AchievementsService::entry() { return systemEntry<AchievementsService>("AchievementsService"); }

AchievementsService& AchievementsService::get() {
    if (auto* s = Engine::current().system<AchievementsService>()) return *s;
    missingSystem("AchievementsService");
}

AchievementsService::AchievementsService(Engine& e)
    : AchievementsService((std::filesystem::path(e.config().dataDir) / "config" / "achievements.json").string()) {}

AchievementsService::AchievementsService(const std::string& definitionsPath) {
    std::vector<std::string> errors;
    definitions_ = loadAchievementDefinitions(definitionsPath, errors);
    for (const auto& e : errors) Log::error(cat("achievements: ", e));
}

std::string AchievementsService::unlockedKey(int id) { return cat("isUnlocked", id); }
std::string AchievementsService::progressKey(int id) { return cat("AchievementProgress", id); }

// The pointer refers into definitions_, which is filled in the constructor and not changed
// afterwards, so it stays valid while the service lives.
const AchievementDefinition* AchievementsService::find(int id) const {
    for (const auto& d : definitions_)
        if (d.id == id) return &d;
    return nullptr;
}

const AchievementDefinition* AchievementsService::findByTitle(const std::string& title) const {
    for (const auto& d : definitions_)
        if (d.title == title) return &d;
    return nullptr;
}

// insert tells whether the key was new, so a repeat is silent. Damaged values use their store key,
// while unknown ids and titles get the prefixes "unknown" and "title:" to keep them apart.
void AchievementsService::reportOnce(const std::string& key, const std::string& text) {
    if (reported_.insert(key).second) Log::error(text);
}

int AchievementsService::progress(int id) {
    const std::string key = progressKey(id);
    // Absence is ruled out first, so a -1 from the read below means a bad value and not a fresh
    // save.
    if (!PlayerPrefs::hasKey(key)) return 0;
    const int v = PlayerPrefs::getInt(key, -1);
    if (v >= 0) return v;
    reportOnce(key, cat("achievements: the saved progress '", key, "' is not a count of 0 or more; it reads as 0"));
    return 0;
}

bool AchievementsService::isUnlocked(int id) {
    const std::string key = unlockedKey(id);
    if (!PlayerPrefs::hasKey(key)) return false;
    const int v = PlayerPrefs::getInt(key, -1);
    if (v == 0 || v == 1) return v == 1;
    reportOnce(key, cat("achievements: the saved flag '", key, "' is neither 0 nor 1; it reads as locked"));
    return false;
}

void AchievementsService::addProgress(int id, int count) {
    const AchievementDefinition* d = find(id);
    if (!d) {
        reportOnce(cat("unknown", id), cat("achievements: no achievement has the id ", id, "; no progress counted"));
        return;
    }
    // This check makes an unlock happen once: a set flag stops both the count and the listeners.
    if (count < 1 || isUnlocked(id)) return;
    // The sum is made in 64 bits so a huge count cannot overflow, then capped at the goal. With 8
    // saved, a count of 5 and a goal of 10, 13 becomes 10 and unlocks.
    const int now = static_cast<int>(std::min<long long>(static_cast<long long>(progress(id)) + count, d->goal));
    PlayerPrefs::setInt(progressKey(id), now);
    if (now < d->goal) return;
    // Written before the listeners run, so one that adds progress to this same achievement returns
    // early instead of unlocking it again without end.
    PlayerPrefs::setInt(unlockedKey(id), 1);
    Log::info(cat("achievements: '", d->title, "' unlocked"));
    const AchievementDefinition unlocked = *d;  // listeners may add progress of their own
    // Listeners may add or remove listeners while they run, which would invalidate a loop over
    // listeners_ itself. One removed during the loop is still called this time.
    auto snapshot = listeners_;
    for (auto& [token, fn] : snapshot) fn(unlocked);
}

void AchievementsService::addProgressByTitle(const std::string& title, int count) {
    if (const AchievementDefinition* d = findByTitle(title)) addProgress(d->id, count);
    else reportOnce(cat("title:", title), cat("achievements: no achievement is titled '", title, "'"));
}

void AchievementsService::report(const std::string& event, int count) {
    if (event.empty()) return;
    std::vector<int> ids;
    for (const auto& d : definitions_)
        if (d.event == event) ids.push_back(d.id);
    for (int id : ids) addProgress(id, count);
}

int AchievementsService::addUnlockListener(UnlockListener fn) {
    // Tokens start at 1 and are not reused on removal, so 0 can stand for no listener.
    listeners_.emplace_back(++lastToken_, std::move(fn));
    return lastToken_;
}

void AchievementsService::removeUnlockListener(int token) {
    std::erase_if(listeners_, [token](const auto& l) { return l.first == token; });
}

}  // namespace cb
