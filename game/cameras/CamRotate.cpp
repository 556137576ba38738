#include "game/cameras/CamRotate.h"

#include <algorithm>

namespace cb {
namespace {
constexpr float kCameraWeightPerSecond = 10.0f;
constexpr float kPixelsPerDegree = 5.0f;
}  // namespace

void CamRotate::fields(FieldVisitor& f) {
    f("camObj", camObj);
    f("target", target, required);
    f("speed", speed, finite());
    f("prevPos", prevPos, notCopied);
}

void CamRotate::Update() {
    const float dt = Time::deltaTime();
    if (camObj && target) {
        // Clamped: a long frame must not swing the camera past the turntable.
        const float w = std::clamp(kCameraWeightPerSecond * dt, 0.0f, 1.0f);
        camObj->setRotation(glm::slerp(camObj->rotation(), target->rotation(), w));
    }
    if (!target) return;
    if (Input::pointerDown()) {
        prevPos = Input::pointerPosition();
    } else if (Input::pointerHeld()) {
        const Vec2 now = Input::pointerPosition();
        target->rotate(kUp, (now.x - prevPos.x) / kPixelsPerDegree);
        prevPos = now;
    } else {
        target->rotate(kUp, speed * dt);
    }
}

}  // namespace cb
