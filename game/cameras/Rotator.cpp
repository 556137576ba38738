/*
 * Adds the curve's value times speed to the yaw each frame, so the curve sets a step per frame,
 * not an angle.
 */
#include "game/cameras/Rotator.h"

namespace cb {

void Rotator::Update() {
    time += Time::deltaTime();
    const float a = curve.evaluate(time);
    const float yaw = transform()->eulerAngles().y + a * speed;
    transform()->setEulerAngles(Vec3{0, yaw, 0});
}

}  // namespace cb
