#pragma once
// One node of a lane chain in a scene: where it is (its object's position),
// the nodes before and after it on its road, the crossing roads' nodes at the
// same spot, the lane width and the mode text ("TwoWay" or "OneWay"). Spawners
// find these by a collider on the node's object.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace cb {

class TrafficLaneNode : public Behaviour {
public:
    static constexpr const char* kTwoWay = "TwoWay";
    static constexpr const char* kOneWay = "OneWay";

    Ref<TrafficLaneNode> previousNode;
    Ref<TrafficLaneNode> nextNode;
    std::vector<Ref<TrafficLaneNode>> links;
    float laneWidth = 3.5f;
    std::string mode = kTwoWay;

    void fields(FieldVisitor& f) override;

    Vec3 position() const;
    bool twoWay() const { return mode == kTwoWay; }
};

}  // namespace cb
