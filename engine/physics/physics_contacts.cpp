// Contact bookkeeping: Bullet's manifolds after each step become pairs of
// colliders; pairs that begin or end become hooks.
//
// Rules kept here:
// - A pair begins when its shapes touch (overlap or meet within 1 mm) and
//   lasts while they stay within 2 cm, so resting contacts do not flicker.
// - Within a step, exits come before enters.
// - The objects told of an enter are remembered; the exit goes to the same
//   ones, once, even if the collider has moved to another body since.
// - A collider leaving the world ends its pairs at once. While the step's
//   hooks run, such exits wait until both sides have heard of the enter that
//   is being told, so a contact is never told as ending before it began.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/physics_internal.h"

namespace cb {

namespace {

constexpr float kEnterDistance = 0.001f;
constexpr float kStayDistance = 0.02f;

std::uint64_t pairKey(std::uint32_t lo, std::uint32_t hi) { return (static_cast<std::uint64_t>(lo) << 32) | hi; }
std::uint32_t keyLo(std::uint64_t k) { return static_cast<std::uint32_t>(k >> 32); }
std::uint32_t keyHi(std::uint64_t k) { return static_cast<std::uint32_t>(k & 0xFFFFFFFFu); }

bool anyTold(const ContactPair& p) {
    for (const auto& r : p.told)
        if (r.wasAssigned()) return true;
    return false;
}

// Every behaviour of the object hears of it, enabled or not (a disabled one
// may want to wake up on contact). Components added meanwhile wait for the next.
template <class Arg>
void tell(GameObject* go, void (Behaviour::*hook)(Arg&), Arg& arg) {
    if (!go) return;
    const std::size_t n = go->components().size();
    for (std::size_t i = 0; i < n && i < go->components().size(); ++i) {
        Component* c = go->components()[i].get();
        if (c->type().isBehaviour) (static_cast<Behaviour*>(c)->*hook)(arg);
    }
}

// The body's object when it is not the collider's own.
GameObject* bodyObject(const Collider& c, const ColliderRuntime* rt) {
    if (!rt || !rt->owner) return nullptr;
    GameObject* go = rt->owner->gameObject();
    return go == c.gameObject() ? nullptr : go;
}

}  // namespace

std::uint32_t PhysicsWorld::State::recordOf(const btCollisionObject* o, int childIndex) const {
    const Entity* e = entityOf(o);
    if (!e) return kNone;
    std::uint32_t rec = kNone;
    if (e->kind == Entity::Kind::Collider) {
        rec = e->record;
    } else {
        const btCollisionShape* s = o->getCollisionShape();
        if (!s) return kNone;
        if (s->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) {  // a body of one collider uses its shape
            const int u = s->getUserIndex();
            if (u < 0) return kNone;
            rec = static_cast<std::uint32_t>(u);
            return rec < records.size() && records[rec].collider ? rec : kNone;
        }
        const auto* cs = static_cast<const btCompoundShape*>(s);
        const int n = cs->getNumChildShapes();
        // Bullet names the compound child a contact belongs to; a lone child needs no name.
        const int i = childIndex >= 0 && childIndex < n ? childIndex : (n == 1 ? 0 : -1);
        if (i < 0) return kNone;
        const int u = cs->getChildShape(i)->getUserIndex();
        if (u < 0) return kNone;
        rec = static_cast<std::uint32_t>(u);
    }
    if (rec >= records.size() || !records[rec].collider) return kNone;
    return rec;
}

void PhysicsWorld::State::scanContacts() {
    candidates.clear();
    const int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        if (count == 0) continue;
        const btManifoldPoint& first = m->getContactPoint(0);
        const std::uint32_t r0 = recordOf(m->getBody0(), first.m_index0);
        const std::uint32_t r1 = recordOf(m->getBody1(), first.m_index1);
        if (r0 == kNone || r1 == kNone || r0 == r1) continue;
        float minDistance = std::numeric_limits<float>::infinity();
        for (int k = 0; k < count; ++k) minDistance = std::min(minDistance, m->getContactPoint(k).getDistance());
        const std::uint32_t lo = std::min(r0, r1), hi = std::max(r0, r1);
        const bool trigger = records[lo].collider->rt_->trigger || records[hi].collider->rt_->trigger;
        candidates.push_back(
            {pairKey(lo, hi), records[lo].generation, records[hi].generation, minDistance, trigger, r0 == lo, m});
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.key < b.key; });

    nextPairs.clear();
    exits.clear();
    enters.clear();
    points.clear();
    auto endNaturally = [&](const ContactPair& p) {
        if (p.trigger && anyTold(p)) exits.push_back(p);
    };
    auto velocityOf = [&](std::uint32_t rec) {
        const ColliderRuntime& rt = *records[rec].collider->rt_;
        return rt.owner ? rt.owner->rt_->contactVelocity : Vec3(0);
    };
    auto begin = [&](std::size_t from, std::size_t to) {
        const Candidate& c = candidates[from];
        const std::uint32_t lo = keyLo(c.key), hi = keyHi(c.key);
        ContactPair p;
        p.key = c.key;
        p.genLo = c.genLo;
        p.genHi = c.genHi;
        p.trigger = c.trigger;
        p.lo = records[lo].collider;
        p.hi = records[hi].collider;
        nextPairs.push_back(p);
        EnterEvent e{static_cast<std::uint32_t>(nextPairs.size() - 1), static_cast<std::uint32_t>(points.size()), 0,
                     velocityOf(lo), velocityOf(hi)};
        if (!c.trigger) {
            for (std::size_t k = from; k < to; ++k) {
                const btPersistentManifold* m = candidates[k].manifold;
                for (int q = 0; q < m->getNumContacts(); ++q) {
                    const btManifoldPoint& mp = m->getContactPoint(q);
                    ContactPoint cp;
                    cp.point = toVec3((mp.getPositionWorldOnA() + mp.getPositionWorldOnB()) * 0.5f);
                    // Bullet's normal points from body 1 to body 0.
                    cp.normal = toVec3(candidates[k].loIsBody0 ? mp.m_normalWorldOnB : -mp.m_normalWorldOnB);
                    cp.separation = mp.getDistance();
                    points.push_back(cp);
                    ++e.contactCount;
                }
            }
        }
        enters.push_back(e);
    };

    std::size_t i = 0, j = 0;
    const std::size_t P = pairs.size(), C = candidates.size();
    for (;;) {
        while (i < P && !pairs[i].alive) ++i;
        if (i >= P && j >= C) break;
        const std::uint64_t pk = i < P ? pairs[i].key : UINT64_MAX;
        const std::uint64_t ck = j < C ? candidates[j].key : UINT64_MAX;
        if (pk < ck) {
            endNaturally(pairs[i++]);
            continue;
        }
        std::size_t k = j;
        float minDistance = std::numeric_limits<float>::infinity();
        for (; k < C && candidates[k].key == ck; ++k) minDistance = std::min(minDistance, candidates[k].minDistance);
        const Candidate& c = candidates[j];
        bool continued = false;
        if (pk == ck) {
            const ContactPair& p = pairs[i++];
            if (p.genLo == c.genLo && p.genHi == c.genHi && p.trigger == c.trigger && minDistance <= kStayDistance) {
                nextPairs.push_back(p);
                continued = true;
            } else {
                endNaturally(p);  // apart, or a collider that turned trigger (or back)
            }
        }
        if (!continued && minDistance <= kEnterDistance) begin(j, k);
        j = k;
    }
    pairs.swap(nextPairs);
}

void PhysicsWorld::State::dispatchContacts() {
    dispatching = true;
    for (std::size_t e = 0; e < exits.size(); ++e) {
        deliverExit(exits[e]);
        drainExits();
    }
    for (std::size_t e = 0; e < enters.size(); ++e) {
        const EnterEvent ev = enters[e];
        if (pairs[ev.pair].trigger) deliverTriggerEnter(ev.pair);
        else deliverCollisionEnter(ev);
        drainExits();
    }
    dispatching = false;
}

void PhysicsWorld::State::endPairsOf(std::uint32_t record, std::uint32_t generation) {
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        ContactPair& p = pairs[i];
        if (!p.alive) continue;
        const bool involved = (keyLo(p.key) == record && p.genLo == generation) ||
                              (keyHi(p.key) == record && p.genHi == generation);
        if (!involved) continue;
        p.alive = false;
        if (p.trigger && anyTold(p)) pendingExits.push_back(static_cast<std::uint32_t>(i));
    }
    if (!dispatching) drainExits();
}

void PhysicsWorld::State::drainExits() {
    if (draining) return;
    draining = true;
    for (std::size_t k = 0; k < pendingExits.size(); ++k) {  // exits may end further pairs
        const ContactPair p = pairs[pendingExits[k]];
        deliverExit(p);
    }
    pendingExits.clear();
    draining = false;
}

void PhysicsWorld::State::deliverExit(const ContactPair& p) {
    Collider* lo = p.lo.get();
    Collider* hi = p.hi.get();
    if (hi) {
        tell(p.told[0].get(), &Behaviour::OnTriggerExit, *hi);
        tell(p.told[1].get(), &Behaviour::OnTriggerExit, *hi);
    }
    if (lo) {
        tell(p.told[2].get(), &Behaviour::OnTriggerExit, *lo);
        tell(p.told[3].get(), &Behaviour::OnTriggerExit, *lo);
    }
}

void PhysicsWorld::State::deliverTriggerEnter(std::uint32_t pair) {
    if (!pairs[pair].alive) return;  // ended by an earlier hook before anyone heard of it
    for (int side = 0; side < 2; ++side) {
        // Both sides hear of an enter that has begun, even if a hook of the
        // first ends it (a coin that hides itself is still picked up); the
        // exit follows once this returns.
        Side s;
        if (!tellSide(pairs[pair], side, s)) return;
        tell(s.own, &Behaviour::OnTriggerEnter, *s.other);
        tell(s.body, &Behaviour::OnTriggerEnter, *s.other);
    }
}

bool PhysicsWorld::State::tellSide(ContactPair& p, int side, Side& out) {
    out.self = side == 0 ? p.lo.get() : p.hi.get();
    out.other = side == 0 ? p.hi.get() : p.lo.get();
    if (!out.self || !out.other) return false;
    out.own = out.self->gameObject();
    out.body = bodyObject(*out.self, out.self->rt_.get());
    const std::size_t at = side == 0 ? 0 : 2;
    p.told[at] = out.own;
    if (out.body) p.told[at + 1] = out.body;
    return true;
}

void PhysicsWorld::State::deliverCollisionEnter(const EnterEvent& e) {
    if (!pairs[e.pair].alive) return;
    for (int side = 0; side < 2; ++side) {
        Side s;
        if (!tellSide(pairs[e.pair], side, s)) return;
        Collider* self = s.self;
        Collider* other = s.other;
        GameObject* own = s.own;
        GameObject* body = s.body;
        // Filled afresh for each receiver: a hook may scribble on what it got.
        auto fill = [&] {
            collision.collider = other;
            collision.rigidbody = other->rt_ ? other->rt_->owner : nullptr;
            collision.relativeVelocity = side == 0 ? e.velHi - e.velLo : e.velLo - e.velHi;
            collision.contacts.clear();
            for (std::uint32_t k = 0; k < e.contactCount; ++k) {
                ContactPoint cp = points[e.firstContact + k];
                if (side == 1) cp.normal = -cp.normal;
                cp.thisCollider = self;
                cp.otherCollider = other;
                collision.contacts.push_back(cp);
            }
            return true;
        };
        if (fill()) tell(own, &Behaviour::OnCollisionEnter, collision);
        if (body && fill()) tell(body, &Behaviour::OnCollisionEnter, collision);
    }
}

}  // namespace cb
