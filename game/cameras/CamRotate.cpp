/*
 * Turns the target by a drag or, with no pointer down, at a steady speed, while the camera object
 * eases toward the target's rotation.
 */
#include "game/cameras/CamRotate.h"

#include <algorithm>

#include "engine/core/input.h"

namespace cb {

void CamRotate::fields(FieldVisitor& f) {
    f("camObj", camObj);
    f("target", target);
    f("speed", speed, finite());
}

void CamRotate::Update() {
    if (!target) return;
    const float dt = Time::deltaTime();
    if (camObj) camObj->setRotation(glm::slerp(camObj->rotation(), target->rotation(), std::clamp(10 * dt, 0.0f, 1.0f)));
    // The first frame of a press only records the position; otherwise the target would jump by the
    // distance from the last drag's end.
    if (Input::pointerDown()) {
        prevPos = Input::pointerPosition();
    } else if (Input::pointerHeld()) {
        const Vec2 p = Input::pointerPosition();
        // A drag of 50 across turns the target by 10 degrees.
        target->rotate(kUp, (p.x - prevPos.x) / 5);
        prevPos = p;
    } else {
        target->rotate(kUp, speed * dt);
    }
}

}  // namespace cb
