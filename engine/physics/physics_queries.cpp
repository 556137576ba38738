// Ray casts and sphere overlaps. Bullet's broadphase finds the candidates;
// each collider is then tested exactly against its own shape, so a body's
// colliders are reported one by one with their own layer.
#include <algorithm>
#include <cmath>

#include "engine/physics/physics_internal.h"

namespace cb {

namespace {

using State = PhysicsWorld::State;

// Widens only the broadphase search. The exact shape tests still get the caller's own radius or
// distance, so it can add candidates but no false hits.
constexpr float kSlack = 0.01f;

// The layer test picks one bit of the mask: a collider on layer 3 passes when the mask has 8 (1 <<
// 3) set. The layer is read live from the object, while the trigger flag is the one the shape was
// built with.
bool wanted(const Collider& c, std::uint32_t layerMask, bool includeTriggers) {
    const ColliderRuntime& rt = State::runtimeOf(c);
    if (!rt.built || (rt.trigger && !includeTriggers)) return false;
    return ((layerMask >> (c.gameObject()->layer & 31)) & 1u) != 0;
}

// Calls fn for every collider of the object a broadphase proxy stands for.
template <class Fn>
void forColliders(const PhysicsWorld::State& s, const btCollisionObject* o, Fn&& fn) {
    // Objects put into the Bullet world by other code have no Entity and are passed over.
    const Entity* e = entityOf(o);
    if (!e) return;
    if (e->kind == Entity::Kind::Collider) {
        if (Collider* c = s.records[e->record].collider) fn(*c);
        return;
    }
    // Triggers attached to a body have a collision object, and so a proxy, of their own. Visiting
    // only the solid ones here keeps them from being reported twice.
    for (Collider* c : State::runtimeOf(*e->body).attached)
        if (State::runtimeOf(*c).solid) fn(*c);
}

struct RayQuery : btBroadphaseRayCallback {
    const PhysicsWorld::State& s;
    Vec3 origin, dir;
    std::uint32_t mask;
    bool triggers;
    const Rigidbody* ignore;
    Collider* best = nullptr;
    // Starts as the ray's length and shrinks with each nearer hit, so later shape tests search a
    // shorter ray.
    float bestDistance;
    Vec3 bestNormal{0, 0, 0};

    RayQuery(const PhysicsWorld::State& st, const Vec3& o, const Vec3& d, float maxDistance, std::uint32_t m, bool t,
             const Rigidbody* ig)
        : s(st), origin(o), dir(d), mask(m), triggers(t), ignore(ig), bestDistance(maxDistance) {
        // Bullet's box test multiplies by these reciprocals; a zero component gets a huge value in
        // place of a division by zero. Direction (0, -1, 0) gives signs 0, 1, 0.
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = d[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / d[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
        }
        m_lambda_max = maxDistance;
    }

    bool process(const btBroadphaseProxy* proxy) override {
        forColliders(s, static_cast<const btCollisionObject*>(proxy->m_clientObject), [&](Collider& c) {
            if (!wanted(c, mask, triggers) || (ignore && State::runtimeOf(c).owner == ignore)) return;
            float d;
            Vec3 n;
            // With no hit yet, one at exactly the maximum distance still counts. After that only a
            // strictly nearer one replaces it, so of two at equal distance the first visited
            // stays.
            if (rayHitsShape(State::runtimeOf(c).geom, s.poseOf(c), origin, dir, bestDistance, d, n) &&
                (!best || d < bestDistance)) {
                best = &c;
                bestDistance = d;
                bestNormal = n;
            }
        });
        // Boxes do not arrive sorted by distance, so a hit never ends the search.
        return true;
    }
};

}  // namespace

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                           std::uint32_t layerMask, bool includeTriggers, const Rigidbody* ignore) {
    State& s = *s_;
    if (!s.stepping) s.flush();  // a vehicle's wheels ask from inside the step
    const float len = glm::length(direction);
    // The negated comparison also rejects a NaN length. An infinite maxDistance passes and is
    // bounded below; on failure `hit` is left untouched.
    if (!(len > 1e-12f) || !isFinite(origin) || !isFinite(direction) || std::isnan(maxDistance) || maxDistance <= 0)
        return false;
    const Vec3 d = direction / len;
    float reach = maxDistance;
    if (!std::isfinite(reach)) {
        // "Unlimited" ends where the world does.
        btVector3 lo, hi;
        s.broadphase->getBroadphaseAabb(lo, hi);
        // Squared distance to the farthest corner of the world's bounds: if that is 25, reach
        // becomes 5 + 1 = 6.
        float far2 = 0;
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 p((corner & 1) ? hi.x() : lo.x(), (corner & 2) ? hi.y() : lo.y(), (corner & 4) ? hi.z() : lo.z());
            far2 = std::max(far2, glm::dot(p - origin, p - origin));
        }
        reach = std::sqrt(far2) + 1.0f;
    }
    RayQuery q(s, origin, d, reach, layerMask, includeTriggers, ignore);
    // Fattened a little: Bullet's boxes are only as exact as its margins, the shape tests are exact.
    s.broadphase->rayTest(toBt(origin), toBt(origin + d * reach), q, btVector3(-kSlack, -kSlack, -kSlack),
                          btVector3(kSlack, kSlack, kSlack));
    if (!q.best) return false;
    hit.collider = q.best;
    hit.distance = q.bestDistance;
    // The direction was normalized, so distances are in world units however long the caller's
    // vector was.
    hit.point = origin + d * q.bestDistance;
    hit.normal = q.bestNormal;
    return true;
}

std::size_t PhysicsWorld::overlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out,
                                        std::uint32_t layerMask, bool includeTriggers) {
    State& s = *s_;
    if (!s.stepping) s.flush();
    out.clear();
    if (!isFinite(center) || !std::isfinite(radius) || radius < 0) return 0;
    // This list and the node stack belong to the shared state and keep their capacity between
    // calls, so nothing run during the walk may start another overlap.
    s.found.clear();
    const float reach = radius + kSlack;
    const btDbvtVolume box = btDbvtVolume::FromMM(toBt(center - Vec3(reach)), toBt(center + Vec3(reach)));
    // Bullet keeps recently moved and settled proxies in two separate trees; both must be
    // searched.
    for (const btDbvt& set : s.broadphase->m_sets) {
        if (!set.m_root) continue;
        s.stack.clear();
        s.stack.push_back(set.m_root);
        while (!s.stack.empty()) {
            const btDbvtNode* node = s.stack.back();
            s.stack.pop_back();
            if (!Intersect(node->volume, box)) continue;
            if (node->isinternal()) {
                s.stack.push_back(node->childs[0]);
                s.stack.push_back(node->childs[1]);
                continue;
            }
            const auto* proxy = static_cast<const btBroadphaseProxy*>(node->data);
            forColliders(s, static_cast<const btCollisionObject*>(proxy->m_clientObject), [&](Collider& c) {
                if (!wanted(c, layerMask, includeTriggers)) return;
                if (sphereTouchesShape(c.rt_->geom, s.poseOf(c), center, radius))
                    s.found.emplace_back(s.records[c.rt_->record].serial, &c);
            });
        }
    }
    // The tree's layout shifts as objects move; sorting by serial makes the result independent of
    // it.
    std::sort(s.found.begin(), s.found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& f : s.found) out.push_back(f.second);
    return out.size();
}

}  // namespace cb
