/*
 * Flies the camera along one path segment so that position and rotation arrive together. Enabling
 * picks the segment at counter and derives both speeds, Update moves at those speeds, and
 * disabling advances counter for the next flight.
 */
#include "game/cameras/CameraFly.h"

#include "game/core/LevelInfoCarrier.h"

namespace cb {
namespace {
constexpr float kFlightSeconds = 2.5f;
}

void CameraFly::fields(FieldVisitor& f) {
    f("startPos", startPos);
    f("endPos", endPos);
    f("moveSpeed", moveSpeed);
    f("rotateSpeed", rotateSpeed);
    f("counter", counter);
}

void CameraFly::OnEnable() {
    LevelInfoCarrier* level = LevelInfoCarrier::instance.get();
    // With no segment left, the old ends and speeds stay, so Update goes on toward the previous
    // endPos if there is one.
    if (!level || counter < 0 || counter >= static_cast<int>(level->cameraAnimPositions.size())) return;
    const CameraAnimPositions& seg = level->cameraAnimPositions[static_cast<std::size_t>(counter)];
    startPos = seg.startPos;
    endPos = seg.endPos;
    if (!startPos || !endPos) return;
    transform()->setPositionAndRotation(startPos->position(), startPos->rotation());
    // A segment 50 units long gives 20 units a second.
    moveSpeed = glm::distance(startPos->position(), endPos->position()) / kFlightSeconds;
    rotateSpeed = angleBetween(startPos->rotation(), endPos->rotation()) / kFlightSeconds;
}

void CameraFly::Update() {
    if (!endPos) return;
    const float dt = Time::deltaTime();
    Transform* t = transform();
    t->setPosition(moveTowards(t->position(), endPos->position(), moveSpeed * dt));
    t->setRotation(rotateTowards(t->rotation(), endPos->rotation(), rotateSpeed * dt));
}

void CameraFly::OnDisable() { ++counter; }

}  // namespace cb
