#pragma once
// The gameplay camera's follower: behind and above the vehicle it is given,
// easing after it, looking at a point above the bus. It follows only while
// enabled, so the game can move the camera itself in between.
#include "engine/core/component.h"
#include "packages/vehicle/vehicle_controller.h"

namespace cb {

class ChaseCamera : public Behaviour {
public:
    Ref<VehicleController> target;
    float distance = 14;         // behind the bus, along the ground
    float height = 5;            // above the bus's origin
    float lookAtHeight = 2;      // the point looked at, above the bus's origin
    float positionDamping = 4;   // per second: how fast distance and height catch up
    float rotationDamping = 3;   // per second: how fast the camera swings round behind

    void fields(FieldVisitor& f) override;
    void LateUpdate() override;
};

}  // namespace cb
