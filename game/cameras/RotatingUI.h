#pragma once
// Spins a UI element about its own z axis by a step a frame (so it turns
// faster at a higher frame rate).
#include "engine/core/engine.h"

namespace cb {

class RotatingUI : public Behaviour {
public:
    float rotationSpeed = 0.1f;  // degrees a frame

    void fields(FieldVisitor& f) override { f("rotationSpeed", rotationSpeed, finite()); }
    void Update() override;
};

}  // namespace cb
