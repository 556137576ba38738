#pragma once
// Turns an object about the vertical by a curve over time (pitch and roll
// held at 0).
#include "engine/anim/animation_curve.h"
#include "engine/core/engine.h"

namespace cb {

class Rotator : public Behaviour {
public:
    AnimationCurve curve;
    float speed = 1;
    float time = 0;

    void fields(FieldVisitor& f) override {
        f("curve", curve);
        f("speed", speed, finite());
        f("time", time, finite());
    }
    void Update() override;
};

// Spins a UI element about its own z axis by a step a frame.
class RotatingUI : public Behaviour {
public:
    float rotationSpeed = 0.1f;  // degrees a frame

    void fields(FieldVisitor& f) override { f("rotationSpeed", rotationSpeed, finite()); }
    void Update() override { transform()->rotate(Vec3{0, 0, 1}, rotationSpeed); }
};

// Spins every child about its own vertical, 100 degrees a second.
class CoinsRotator : public Behaviour {
public:
    std::vector<Ref<Transform>> coins;

    void fields(FieldVisitor& f) override { f("coins", coins); }
    void Start() override;
    void Update() override;
};

}  // namespace cb
