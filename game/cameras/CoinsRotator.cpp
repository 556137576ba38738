/*
 * Collects the direct children once in Start and turns them by the same step each frame; children
 * added later do not turn.
 */
#include "game/cameras/CoinsRotator.h"

namespace cb {

void CoinsRotator::Start() {
    // Entries loaded from data are dropped, or a coin listed there would turn twice as fast.
    coins.clear();
    coins.reserve(transform()->childCount());
    for (Transform* child : transform()->children()) coins.emplace_back(child);
}

void CoinsRotator::Update() {
    const float step = 100 * Time::deltaTime();
    for (const Ref<Transform>& c : coins)
        if (c) c->rotate(kUp, step);
}

}  // namespace cb
