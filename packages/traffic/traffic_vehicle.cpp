/*
 * Drives a vehicle along lane nodes in the fixed step. Each step aims at the next node's point in
 * its lane, moves on to another leg when that point is reached or passed, picks a speed from the
 * turn and the gap ahead, and then moves the body or transform itself. The leg from currentNode to
 * nextNode underlies the lane offset, the height and the aim, so both must be set before the
 * helpers that read them are called.
 */
#include "packages/traffic/traffic_vehicle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace cb {
namespace {

const char* const kLaneSides[] = {"Unset", "Center", "Right", "Left"};
constexpr float kBackingSpeed = 2;   // m/s
constexpr float kBackingTime = 1.5f; // s
constexpr float kHardTurn = 0.35f;   // rad off the aim at which it slows to cornerSpeed

Vec3 flatDirection(const Vec3& from, const Vec3& to) {
    const Vec3 d = flat(to - from);
    const float len = glm::length(d);
    // Points closer than 0.1 mm on the ground have no usable direction; the fallback avoids
    // dividing by zero.
    return len > 1e-4f ? d / len : kForward;
}

float wrapAngle(float a) {
    while (a > kPi) a -= 2 * kPi;
    while (a < -kPi) a += 2 * kPi;
    return a;
}

// What the sphere probes find, kept from step to step so probing allocates nothing.
std::vector<Collider*>& probeHits() {
    // One buffer serves all vehicles, so its contents hold only until the next probe.
    static std::vector<Collider*> hits = [] {
        std::vector<Collider*> v;
        v.reserve(64);
        return v;
    }();
    return hits;
}

}  // namespace

void TrafficVehicle::fields(FieldVisitor& f) {
    f("laneSide", laneSide, names(kLaneSides));
    f("status", status);
    f("currentNode", currentNode);
    f("nextNode", nextNode);
    f("cruiseSpeed", cruiseSpeed, atLeast(0));
    f("cornerSpeed", cornerSpeed, atLeast(0));
    f("acceleration", acceleration, above(0));
    f("braking", braking, above(0));
    f("turnRadius", turnRadius, above(0));
    f("length", length, above(0));
    f("width", width, above(0));
    f("stopGap", stopGap, atLeast(0));
    f("slowGap", slowGap, atLeast(0));
    f("yieldAfter", yieldAfter, above(0));
    f("reachDistance", reachDistance, above(0));
}

void TrafficVehicle::state(FieldVisitor& f) {
    f("speed", speed_);
    f("laneOffset", laneOffset_);
}

void TrafficVehicle::Awake() { body_ = getComponent<Rigidbody>(); }

// Placed (or placed again): it takes the lane it stands in and starts from rest.
void TrafficVehicle::OnEnable() {
    speed_ = 0;
    blockedFor_ = backingFor_ = 0;
    placed_ = false;
}

Vec3 TrafficVehicle::legRight() const {
    const Vec3 along = flatDirection(currentNode->position(), nextNode->position());
    // Up cross along gives the right-hand side: a leg running toward +z has its right at +x.
    // Offsets to the left are therefore negative.
    return glm::cross(kUp, along);
}

float TrafficVehicle::laneHeight(const Vec3& p) const {
    const Vec3 a = currentNode->position(), b = nextNode->position();
    const Vec3 ab = flat(b - a);
    const float len2 = glm::dot(ab, ab);
    // Clamped, so before the first node or past the second the height stays that of the nearer
    // end; a leg with no ground length uses the first node's height.
    const float t = len2 > 1e-6f ? std::clamp(glm::dot(flat(p - a), ab) / len2, 0.0f, 1.0f) : 0.0f;
    return a.y + (b.y - a.y) * t;
}

void TrafficVehicle::takeLane() {
    const Vec3 p = transform()->position();
    laneOffset_ = glm::dot(flat(p - currentNode->position()), legRight());
    // Keeps the pivot's own height relative to the node line. With nodes 1 m over the road and the
    // pivot on the road this is -1, which cancels the nodes' height later.
    aboveLane_ = p.y - laneHeight(p);
    placed_ = true;
}

void TrafficVehicle::enterLeg(TrafficLaneNode* from, TrafficLaneNode* to) {
    const bool newRoad = from != currentNode.get();
    currentNode = from;
    nextNode = to;
    if (from->twoWay()) laneSide = to == from->nextNode.get() ? LaneSide::Right : LaneSide::Left;
    else laneSide = LaneSide::Right;
    if (newRoad) {
        // A two-way road is driven on its right half; a one-way road anywhere within its lanes.
        const float w = from->laneWidth;
        // With a lane width of 3.5 a two-way road gives an offset of 3.5, while a one-way road
        // limits the present offset to -1.75..1.75.
        laneOffset_ = from->twoWay() ? w : std::clamp(laneOffset_, -0.5f * w, 0.5f * w);
    }
}

// At the node it was heading for: straight on, or onto a crossing road, chosen
// at random among the ways that go on; back along its own road only at a dead end.
void TrafficVehicle::advance() {
    TrafficLaneNode* at = nextNode.get();
    const bool forward = at == currentNode->nextNode.get();
    struct Way {
        TrafficLaneNode* from;
        TrafficLaneNode* to;
    };
    std::array<Way, 12> ways{};
    std::size_t count = 0;
    auto add = [&](TrafficLaneNode* from, TrafficLaneNode* to) {
        // Missing neighbours are dropped here, and ways beyond the twelfth are ignored.
        if (to && count < ways.size()) ways[count++] = {from, to};
    };
    add(at, forward ? at->nextNode.get() : at->previousNode.get());
    for (const Ref<TrafficLaneNode>& link : at->links) {
        TrafficLaneNode* l = link.get();
        if (!l) continue;
        add(l, l->nextNode.get());
        if (l->twoWay()) add(l, l->previousNode.get());
    }
    if (count == 0) add(at, forward ? at->previousNode.get() : at->nextNode.get());
    if (count == 0) {
        // With nextNode null, FixedUpdate returns early and the vehicle stays where it is.
        nextNode = nullptr;  // a node on its own: nowhere to go
        return;
    }
    const Way w = ways[static_cast<std::size_t>(Random::range(0, static_cast<int>(count)))];
    enterLeg(w.from, w.to);
}

bool TrafficVehicle::bodyAt(const Vec3& centre, float radius) {
    std::vector<Collider*>& hits = probeHits();
    Physics::overlapSphere(centre, radius, hits, kAllLayers, true);
    for (Collider* c : hits) {
        const Rigidbody* b = c->attachedRigidbody();
        // Colliders without a rigidbody, such as plain scenery, do not count as obstacles, nor do
        // the vehicle's own body and child colliders.
        if (b && b != body_ && !c->transform()->isChildOf(transform())) return true;
    }
    return false;
}

float TrafficVehicle::clearAhead() {
    const Transform& t = *transform();
    const Vec3 forward = flatDirection(Vec3(0), t.forward());
    const float radius = width * 0.5f + 0.3f;
    const Vec3 nose = t.position() + forward * (length * 0.5f) + kUp * 0.6f;
    const float reach = stopGap + slowGap;
    // The gap comes back in probe steps, not as an exact distance. At the default sizes the radius
    // is 1.25 and the step 2, so probes start at 0, 2, 4, 6, 8 and 10 m; spheres 2.5 m across
    // overlap and leave no hole along the heading.
    for (float d = 0; d <= reach + 1e-3f; d += radius * 1.6f)
        if (bodyAt(nose + forward * (d + radius), radius)) return d;
    return std::numeric_limits<float>::infinity();
}

void TrafficVehicle::FixedUpdate() {
    const float dt = Time::fixedDeltaTime();
    if (!currentNode || !nextNode) return;
    // Done here rather than in OnEnable, since the offset can only be measured once both nodes are
    // set.
    if (!placed_) takeLane();
    Transform& t = *transform();
    Vec3 pos = t.position();

    Vec3 aim = nextNode->position() + legRight() * laneOffset_;
    // Short legs may be used up within one step, so several nodes can be passed; the limit keeps
    // nodes lying close together from looping forever. The aim is rebuilt each time because the
    // leg's right side changes with it.
    for (int guard = 0; guard < 4; ++guard) {
        const Vec3 along = flatDirection(currentNode->position(), nextNode->position());
        const Vec3 to = flat(aim - pos);
        if (glm::length(to) > reachDistance && glm::dot(to, along) > 0) break;
        advance();
        if (!nextNode) return;
        aim = nextNode->position() + legRight() * laneOffset_;
    }

    const Vec3 forward = flatDirection(Vec3(0), t.forward());
    const Vec3 toAim = flatDirection(pos, aim);
    const float yaw = std::atan2(forward.x, forward.z);
    const float turn = wrapAngle(std::atan2(toAim.x, toAim.z) - yaw);

    float wanted = std::abs(turn) > kHardTurn ? cornerSpeed : cruiseSpeed;
    const float gap = clearAhead();
    // By default a gap of 2 m stops it, and one of 4 m allows 9 * (4 - 2.5) / 9 = 1.5 m/s.
    if (gap < stopGap) wanted = 0;
    else if (slowGap > 0 && gap < stopGap + slowGap) wanted = std::min(wanted, cruiseSpeed * (gap - stopGap) / slowGap);

    if (backingFor_ > 0) {
        // The time runs down even while something behind holds the vehicle at zero, so backing off
        // always ends.
        backingFor_ -= dt;
        const Vec3 tail = pos - forward * (length * 0.5f + 1.0f) + kUp * 0.6f;
        wanted = bodyAt(tail, width * 0.5f + 0.3f) ? 0.0f : -kBackingSpeed;
    } else if (gap < stopGap) {
        blockedFor_ += dt;
        if (blockedFor_ >= yieldAfter) {
            blockedFor_ = 0;
            backingFor_ = kBackingTime;
        }
    } else {
        blockedFor_ = 0;
    }

    // Gaining speed in the direction of travel uses acceleration, losing it uses braking, also in
    // reverse: from -1 toward -2 it accelerates, from -2 toward 0 it brakes.
    const float rate = (wanted > speed_) == (speed_ >= 0) ? acceleration : braking;
    speed_ = speed_ < wanted ? std::min(wanted, speed_ + rate * dt) : std::max(wanted, speed_ - rate * dt);

    // Turning is limited by the circle it can drive at its speed; standing, it cannot turn.
    const float maxTurn = std::abs(speed_) / turnRadius * dt;
    // At 7 m/s and a 7 m radius it turns at most 1 rad per second. In reverse the turn is zero, so
    // it backs straight along its heading.
    const float newYaw = yaw + std::clamp(speed_ >= 0 ? turn : 0.0f, -maxTurn, maxTurn);
    const Vec3 heading{std::sin(newYaw), 0, std::cos(newYaw)};
    pos += heading * (speed_ * dt);
    // Height follows the node line rather than gravity or contact with the road.
    pos.y = laneHeight(pos) + aboveLane_;
    const Quat rot = glm::angleAxis(newYaw, kUp);
    // A kinematic body in the world is moved through physics; in any other case, including no body
    // at all, the transform is written directly.
    if (body_ && body_->isKinematic() && body_->isInWorld()) {
        body_->movePosition(pos);
        body_->moveRotation(rot);
    } else {
        t.setPositionAndRotation(pos, rot);
    }
}

}  // namespace cb
