/*
 * Counts progress towards achievements through AchievementsService, either when addProgress is
 * called or from OnEnable if countOnEnable is set.
 */
#include "packages/achievements/achievement_progress.h"

#include "engine/core/log.h"
#include "packages/achievements/achievements_service.h"

namespace cb {

void AchievementProgress::fields(FieldVisitor& f) {
    f("achievementID", achievementID);
    f("achievementTitle", achievementTitle);
    f("eventName", eventName);
    f("count", count);
    f("countOnEnable", countOnEnable);
}

void AchievementProgress::methods(MethodTable& m) { m.add("AddProgress", &AchievementProgress::addProgress); }

void AchievementProgress::OnEnable() {
    if (countOnEnable) addProgress();
}

void AchievementProgress::addProgress() {
    AchievementsService& s = AchievementsService::get();
    // Only one route is taken, in this order: with eventName "win" and achievementID 3 both set,
    // only the event is reported. An id of 0 is usable; the default -1 means unset.
    if (!eventName.empty()) s.report(eventName, count);
    else if (!achievementTitle.empty()) s.addProgressByTitle(achievementTitle, count);
    else if (achievementID >= 0) s.addProgress(achievementID, count);
    else Log::error(cat("achievements: '", gameObject()->name, "' names no achievement to count"));
}

}  // namespace cb
