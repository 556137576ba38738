#pragma once
// The showroom camera: glides after the bus on show, at a fixed angle.
#include "engine/core/engine.h"

namespace cb {

class VehicleSelection;

class SelectionCamera : public Behaviour {
public:
    Vec3 offset{0, 0, 0};  // added to the bus's position
    Vec3 Rot{0, 0, 0};     // Euler angles in radians
    Ref<VehicleSelection> characterSelection;
    float speed = 5;

    void fields(FieldVisitor& f) override;
    void LateUpdate() override;
};

}  // namespace cb
