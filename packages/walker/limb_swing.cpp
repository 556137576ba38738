/*
 * Swings a limb about its local x axis in a sine while the Animator is in the walk state, and
 * eases it back to rest in any other state. Each frame's pose is built from the rotation stored in
 * Awake(), so errors do not add up.
 */
#include "packages/walker/limb_swing.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace cb {

void LimbSwing::fields(FieldVisitor& f) {
    f("walkState", walkState);
    f("speedParameter", speedParameter);
    f("amplitude", amplitude, range(0, 90));
    f("phase", phase, finite());
    f("stride", stride, above(0));
    f("minSwingRate", minSwingRate, range(0, 10));
    f("returnSpeed", returnSpeed, above(0));
}

void LimbSwing::state(FieldVisitor& f) {
    float a = angle_;
    f("angle", a);
}

void LimbSwing::Awake() { rest_ = transform()->localRotation(); }

void LimbSwing::LateUpdate() {
    if (!animator_) animator_ = gameObject()->getComponentInParent<Animator>();
    if (!animator_) {
        if (!reported_) Log::error(cat("LimbSwing '", gameObject()->path(), "': no Animator on its object or above it"));
        reported_ = true;
        return;
    }
    const float dt = Time::deltaTime();
    if (animator_->currentState() == walkState) {
        const float speed = animator_->hasParameter(speedParameter) ? animator_->getFloat(speedParameter) : 0.f;
        // Speed over stride gives cycles per second: 3 over a stride of 1.5 is 2. The minimum also
        // covers a missing speed parameter, which reads as 0.
        const float rate = std::max(minSwingRate, std::abs(speed) / stride);
        // Kept as a running fraction, so a change of pace never jumps the limb.
        cycle_ = std::fmod(cycle_ + rate * dt, 1.f);
        angle_ = amplitude * std::sin(glm::radians(phase) + cycle_ * 2 * glm::pi<float>());
    } else {
        cycle_ = 0;
        const float back = returnSpeed * dt;
        // The last step lands exactly on 0 instead of swinging past it: with a step of 2, an angle
        // of 3 goes to 1, then 0.
        angle_ = std::abs(angle_) <= back ? 0.f : angle_ - std::copysign(back, angle_);
    }
    transform()->setLocalRotation(rest_ * glm::angleAxis(glm::radians(angle_), Vec3(1, 0, 0)));
}

}  // namespace cb
