/*
 * Turns the pointer's movement about the wheel's centre into a wheel angle. Press notes a starting
 * direction, each drag adds the change since the last one, and after release Update runs the angle
 * back to zero. Changes to angle_ are followed by show(), which keeps the picture in step.
 */
#include "packages/vehicle/steering_wheel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/ui_layout.h"

namespace cb {

void SteeringWheel::fields(FieldVisitor& f) {
    Selectable::fields(f);
    f("maxAngle", maxAngle, above(0));
    f("returnSpeed", returnSpeed, atLeast(0));
}

void SteeringWheel::state(FieldVisitor& f) {
    // The visitor gets copies, so nothing it writes reaches the wheel.
    float a = angle_;
    bool d = dragging_;
    f("angle", a);
    f("dragging", d);
}

float SteeringWheel::value() const {
    if (!(maxAngle > 0)) return 0;
    return std::clamp(angle_ / maxAngle, -1.0f, 1.0f);
}

// Counter-clockwise degrees of the pointer about the wheel's centre; none
// right at the centre, where the direction means nothing.
bool SteeringWheel::pointerAngle(Vec2 p, float& degrees) const {
    const UiRect r = placementOf(*gameObject()).screen();
    const Vec2 d = p - r.center();
    const float deadRadius = 0.1f * std::min(r.size().x, r.size().y);
    if (glm::length(d) <= deadRadius) return false;
    degrees = glm::degrees(std::atan2(d.y, d.x));
    return true;
}

void SteeringWheel::pointerPressed(Vec2 p) {
    dragging_ = true;
    // A press in the dead zone gives no direction; the first drag outside it then only sets the
    // reference, without turning the wheel.
    hasPointer_ = pointerAngle(p, lastPointer_);
}

void SteeringWheel::pointerDragged(Vec2 p) {
    if (!dragging_ || !isInteractable()) return;
    float now;
    if (!pointerAngle(p, now)) return;
    if (hasPointer_) {
        float delta = now - lastPointer_;
        // The short way round, across the ±180° seam.
        if (delta > 180) delta -= 360;
        // From 170° to -170° the difference is -340, which becomes 20: a small turn to the left.
        if (delta < -180) delta += 360;
        angle_ = std::clamp(angle_ - delta, -maxAngle, maxAngle);  // screen angles grow counter-clockwise
        show();
    }
    lastPointer_ = now;
    hasPointer_ = true;
}

void SteeringWheel::pointerReleased(Vec2, bool) {
    dragging_ = false;
    hasPointer_ = false;
}

// Switching off mid-drag drops the drag and centres the wheel at once, without the spring back.
void SteeringWheel::OnDisable() {
    dragging_ = false;
    hasPointer_ = false;
    angle_ = 0;
    show();
}

void SteeringWheel::Update() {
    if (dragging_ || angle_ == 0) return;
    const float back = returnSpeed * Time::deltaTime();
    // Stops at exactly 0 instead of swinging past: with a step of 6, an angle of 4 goes to 0, not
    // -2. The early return above relies on that.
    angle_ = angle_ > 0 ? std::max(0.0f, angle_ - back) : std::min(0.0f, angle_ + back);
    show();
}

// The wheel's picture turns with it.
void SteeringWheel::show() { transform()->setLocalEulerAngles(Vec3(0, 0, -angle_)); }

}  // namespace cb
