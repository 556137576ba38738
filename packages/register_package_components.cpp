#include "packages/register_package_components.h"

#include "packages/analytics/register_analytics.h"
#include "packages/minimap/register_minimap.h"
#include "packages/vehicle/register_vehicle.h"
#include "packages/walker/register_walker.h"

namespace cb {

void registerPackageComponents() {
    registerWalkerComponents();
    registerVehicleComponents();
    registerAnalyticsComponents();
    registerMinimapComponents();
}

}  // namespace cb
