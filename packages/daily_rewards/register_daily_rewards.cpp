/*
 * Ties the DailyRewards type to the name that data uses for it.
 */
#include "packages/daily_rewards/register_daily_rewards.h"

#include "engine/core/type_of.h"
#include "packages/daily_rewards/daily_rewards.h"

namespace cb {

void registerDailyRewardsComponents() { registerComponent<DailyRewards>("DailyRewards"); }

}  // namespace cb
