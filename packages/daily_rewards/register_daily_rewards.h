#pragma once
namespace cb {
// Makes this package's components creatable from data.
void registerDailyRewardsComponents();
}  // namespace cb
