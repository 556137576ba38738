/*
 * Registers the list and the progress counter as components, each under a string equal to its
 * class name.
 */
#include "packages/achievements/register_achievements.h"

#include "engine/core/type_of.h"
#include "packages/achievements/achievement_progress.h"
#include "packages/achievements/achievements_list.h"

namespace cb {

void registerAchievementsComponents() {
    registerComponent<AchievementsList>("AchievementsList");
    registerComponent<AchievementProgress>("AchievementProgress");
}

}  // namespace cb
