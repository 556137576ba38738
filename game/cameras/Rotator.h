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

}  // namespace cb
