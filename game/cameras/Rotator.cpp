#include "game/cameras/Rotator.h"

namespace cb {

void Rotator::Update() {
    time += Time::deltaTime();
    const float a = curve.evaluate(time);
    const float yaw = transform()->eulerAngles().y + a * speed;
    transform()->setEulerAngles(Vec3{0, yaw, 0});
}

void CoinsRotator::Start() {
    coins.clear();
    for (Transform* child : transform()->children()) coins.emplace_back(child);
}

void CoinsRotator::Update() {
    const float step = 100 * Time::deltaTime();
    for (const Ref<Transform>& c : coins)
        if (c) c->rotate(kUp, step);
}

}  // namespace cb
