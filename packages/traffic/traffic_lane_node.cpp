/*
 * Exposes a lane node's links, width and mode as named fields, with the width kept above zero and
 * the mode to the listed names; the position is read from the transform.
 */
#include "packages/traffic/traffic_lane_node.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace cb {
namespace {
const char* const kLaneModes[] = {TrafficLaneNode::kTwoWay, TrafficLaneNode::kOneWay};
}

void TrafficLaneNode::fields(FieldVisitor& f) {
    f("previousNode", previousNode);
    f("nextNode", nextNode);
    f("links", links);
    f("laneWidth", laneWidth, above(0));
    f("mode", mode, names(kLaneModes));
}

Vec3 TrafficLaneNode::position() const { return transform()->position(); }

}  // namespace cb
