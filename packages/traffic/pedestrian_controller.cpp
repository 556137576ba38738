/*
 * Steers a walker by two sidewalk point indices, where -1 means none: target_ is the point ahead
 * and from_ the one left last. resetFromDead() aims at the nearest point, Update() steps toward
 * the target and calls pickNext() on arrival, and knockDown() clears the target.
 */
#include "packages/traffic/pedestrian_controller.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "packages/traffic/traffic_network.h"

namespace cb {
namespace {
constexpr float kPointReached = 0.3f;  // m
}

void PedestrianController::fields(FieldVisitor& f) {
    f("walkSpeed", walkSpeed, atLeast(0));
    f("knockSpeed", knockSpeed, above(0));
    f("turnSpeed", turnSpeed, above(0));
    f("speedParameter", speedParameter);
}

void PedestrianController::state(FieldVisitor& f) {
    f("isDead", dead_);
    f("targetPoint", target_);
}

void PedestrianController::Awake() { animator_ = getComponent<Animator>(); }

void PedestrianController::report(float speed) {
    if (animator_ && !speedParameter.empty()) animator_->setFloat(speedParameter, speed);
}

void PedestrianController::resetFromDead() {
    dead_ = false;
    // With no previous point, the first pick may take any way on.
    from_ = -1;
    Transform& t = *transform();
    const Vec3 fwd = t.forward();
    t.setRotation(uprightFacing(fwd));
    const TrafficNetwork* net = TrafficNetwork::current();
    target_ = net ? net->nearestSidewalkPoint(t.position()) : -1;
}

void PedestrianController::knockDown() {
    // A second knock would tilt the body another 90 degrees.
    if (dead_) return;
    dead_ = true;
    target_ = -1;
    transform()->rotate(kRight, -90);  // falls on its back
    report(0);
}

void PedestrianController::OnTriggerEnter(Collider& other) {
    const Rigidbody* b = other.attachedRigidbody();
    if (!dead_ && b && !b->isKinematic() && glm::length(b->velocity()) >= knockSpeed) knockDown();
}

void PedestrianController::pickNext() {
    const TrafficNetwork* net = TrafficNetwork::current();
    const int n = net ? net->neighbourCount(target_) : 0;
    // Also covers a missing network, so net is not null below.
    if (n == 0) {
        target_ = -1;
        return;
    }
    int pick = Random::range(0, n);
    // With n = 3 and pick = 2 leading back, (2 + 1) % 3 takes way 0; a lone way is taken even if
    // it leads back.
    if (n > 1 && net->neighbour(target_, pick) == from_) pick = (pick + 1) % n;  // on, not back
    from_ = target_;
    target_ = net->neighbour(target_, pick);
}

void PedestrianController::Update() {
    const TrafficNetwork* net = TrafficNetwork::current();
    // The network is looked up anew each frame, so target_ is checked against its present point
    // count.
    if (dead_ || !net || target_ < 0 || target_ >= net->sidewalkPointCount()) {
        report(0);
        return;
    }
    Transform& t = *transform();
    Vec3 pos = t.position();
    const float step = walkSpeed * Time::deltaTime();
    Vec3 goal = net->sidewalkPoint(target_);
    Vec3 to = goal - pos;
    float dist = std::sqrt(to.x * to.x + to.z * to.z);
    // At 1.3 m/s a 0.1 s frame steps 0.13 m, so the next point is picked from 0.43 m away,
    // measured on the ground plane.
    if (dist <= kPointReached + step) {
        pickNext();
        if (target_ < 0) return;
        goal = net->sidewalkPoint(target_);
        to = goal - pos;
        dist = std::sqrt(to.x * to.x + to.z * to.z);
    }
    // Guards the divisions by dist below.
    if (dist > 1e-4f) {
        const Vec3 dir{to.x / dist, 0, to.z / dist};
        const float move = std::min(step, dist);
        pos += dir * move;
        // Height closes by the same share as ground distance: 0.13 m of 1.3 m covers a tenth of
        // the climb.
        pos.y += (goal.y - pos.y) * std::min(1.0f, move / dist);
        t.setPositionAndRotation(pos, rotateTowards(t.rotation(), uprightFacing(dir), turnSpeed * Time::deltaTime()));
    }
    report(Time::deltaTime() > 0 ? walkSpeed : 0.0f);
}

}  // namespace cb
