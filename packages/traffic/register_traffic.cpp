/*
 * Hooks the traffic package into the engine in one call: it sets the loaders for the lane and
 * sidewalk graph assets, then registers the four components, each under a string equal to its
 * class name.
 */
#include "packages/traffic/register_traffic.h"

#include "engine/core/type_of.h"
#include "packages/traffic/lane_graph_assets.h"
#include "packages/traffic/pedestrian_controller.h"
#include "packages/traffic/traffic_lane_node.h"
#include "packages/traffic/traffic_network.h"
#include "packages/traffic/traffic_vehicle.h"

namespace cb {

void registerTrafficComponents() {
    setAssetLoader<LaneGraphAsset>(loadLaneGraphAsset);
    setAssetLoader<SidewalkGraphAsset>(loadSidewalkGraphAsset);
    registerComponent<TrafficLaneNode>("TrafficLaneNode");
    registerComponent<TrafficNetwork>("TrafficNetwork");
    registerComponent<TrafficVehicle>("TrafficVehicle");
    registerComponent<PedestrianController>("PedestrianController");
}

}  // namespace cb
