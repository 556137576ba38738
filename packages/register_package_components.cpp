/*
 * Chains the packages' register functions into one call, so a package with new components needs
 * its include and its call added here. Ads have no entry: FullScreenAds is an engine system and
 * comes in through systemList() instead.
 */
#include "packages/register_package_components.h"

#include "packages/achievements/register_achievements.h"
#include "packages/analytics/register_analytics.h"
#include "packages/daily_rewards/register_daily_rewards.h"
#include "packages/minimap/register_minimap.h"
#include "packages/notifications/register_notifications.h"
#include "packages/traffic/register_traffic.h"
#include "packages/vehicle/register_vehicle.h"
#include "packages/walker/register_walker.h"

namespace cb {

void registerPackageComponents() {
    registerWalkerComponents();
    registerVehicleComponents();
    registerTrafficComponents();
    registerAnalyticsComponents();
    registerMinimapComponents();
    registerDailyRewardsComponents();
    registerAchievementsComponents();
    registerNotificationsComponents();
}

}  // namespace cb
