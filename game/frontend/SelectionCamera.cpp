/*
 * Moves the camera part of the way, each frame, toward the bus that VehicleSelection shows plus
 * offset, and holds the rotation at Rot. Without a bus it stays put.
 */
#include "game/frontend/SelectionCamera.h"

#include <algorithm>

#include "game/frontend/VehicleSelection.h"

namespace cb {

void SelectionCamera::fields(FieldVisitor& f) {
    f("offset", offset, finite());
    f("Rot", Rot, finite());
    f("characterSelection", characterSelection, required);
    f("speed", speed, atLeast(0));
}

// After the buses have moved this frame (the turntable turns them in Update).
void SelectionCamera::LateUpdate() {
    VehicleSelection* selection = characterSelection.get();
    GameObject* bus = selection ? selection->shownVehicle() : nullptr;
    if (!bus) return;
    Transform* t = transform();
    const Vec3 target = bus->transform()->position() + offset;
    // At speed 5 and 60 frames a second this covers about a twelfth of the gap; the clamp at 1
    // keeps a long frame from overshooting the target.
    const float weight = std::clamp(speed * Time::deltaTime(), 0.0f, 1.0f);
    t->setPosition(t->position() + (target - t->position()) * weight);
    t->setRotation(Quat(Rot));
}

}  // namespace cb
