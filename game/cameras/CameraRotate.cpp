/*
 * Orbits the camera around a target. A drag changes the yaw and pitch angles; LateUpdate then
 * eases the rotation toward them and places the camera behind the target at the current distance.
 * Init runs from Awake and again on each enable: it resets the distances and takes the rotation
 * from the transform but leaves xDeg and yDeg alone, so the view eases back to the last dragged
 * angles.
 */
#include "game/cameras/CameraRotate.h"

#include <algorithm>

#include "engine/core/input.h"

namespace cb {

void CameraRotate::fields(FieldVisitor& f) {
    f("targetObject", targetObject);
    f("targetOffset", targetOffset, finite());
    f("averageDistance", averageDistance, atLeast(0));
    f("maxDistance", maxDistance, atLeast(0));
    f("minDistance", minDistance, atLeast(0));
    f("xSpeed", xSpeed, finite());
    f("ySpeed", ySpeed, finite());
    f("yMinLimit", yMinLimit, range(-360, 360));
    f("yMaxLimit", yMaxLimit, range(-360, 360));
    f("zoomDampening", zoomDampening, atLeast(0));
}

void CameraRotate::state(FieldVisitor& f) {
    f("xDeg", xDeg);
    f("yDeg", yDeg);
    f("currentDistance", currentDistance);
    f("desiredDistance", desiredDistance);
    f("isDragging", isDragging);
}

void CameraRotate::methods(MethodTable& m) {
    m.add("OnBeginDrag", &CameraRotate::OnBeginDrag);
    m.add("OnEndrag", &CameraRotate::OnEndrag);
}

void CameraRotate::Awake() {
    instance = this;
    Init();
}

void CameraRotate::Init() {
    Transform* t = transform();
    // Without a target, one is made averageDistance ahead, so the orbit centres on what the camera
    // already faces. It is kept in targetObject, so the next enable reuses it.
    if (!targetObject) {
        GameObject* go = Engine::current().createObject("Cam Target");
        go->transform()->setPosition(t->position() + t->forward() * averageDistance);
        targetObject = go->transform();
    }
    isDragging = false;
    currentDistance = desiredDistance = averageDistance;
    position = t->position();
    rotation = currentRotation = desiredRotation = t->rotation();
}

// At most one turn is added or taken: 370 becomes 10, but 800 becomes 440 and is left to the
// clamp.
float CameraRotate::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return std::clamp(angle, min, max);
}

// The weights are per frame (0.02 a frame, not the frame time), as the rig
// was tuned.
void CameraRotate::LateUpdate() {
    if (!targetObject) return;
    Transform* t = transform();
    // With zoomDampening at 5, a frame covers 0.2 of the remaining turn when released and 0.1
    // while dragging.
    float weight = zoomDampening * 0.04f;
    if (isDragging) {
        const Vec2 d = Input::pointerDelta();
        xDeg = ClampAngle(xDeg + d.x * xSpeed * 0.02f, -360, 360);
        yDeg = ClampAngle(yDeg - d.y * ySpeed * 0.02f, -360, 360);
        weight = zoomDampening * 0.02f;
    }
    // Applied outside the drag branch too, so a restored pitch beyond the limits is also brought
    // back.
    yDeg = ClampAngle(yDeg, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));
    desiredRotation = eulerDegrees(Vec3{yDeg, xDeg, 0});
    currentRotation = t->rotation();
    rotation = glm::slerp(currentRotation, desiredRotation, std::clamp(weight, 0.0f, 1.0f));
    t->setRotation(rotation);
    desiredDistance = std::clamp(desiredDistance, minDistance, maxDistance);
    currentDistance += (desiredDistance - currentDistance) * std::clamp(zoomDampening * 0.02f, 0.0f, 1.0f);
    // Uses the rotation just eased, not the desired one, so with a zero offset the target stays
    // centred during the turn.
    position = targetObject->position() - (rotation * kForward * currentDistance + targetOffset);
    t->setPosition(position);
}

}  // namespace cb
