#pragma once
// While enabled, writes the current speed of the SplineWalker on its object
// (0 when it is not moving) into the float parameter `speedParameter` of the
// Animator on the same object, once a frame in LateUpdate (after the walker's
// Update and any routine that stopped it). Disabled, it writes nothing and
// leaves the last value in place.
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "packages/walker/spline_walker.h"

namespace cb {

class WalkAnimationDriver : public Behaviour {
public:
    std::string speedParameter = "Speed";

    void fields(FieldVisitor& f) override;
    void LateUpdate() override;

private:
    Ref<SplineWalker> walker_;
    Ref<Animator> animator_;
    bool reported_ = false;
};

}  // namespace cb
