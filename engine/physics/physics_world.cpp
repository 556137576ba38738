/*
 * Keeps a Bullet world in step with the engine's objects. Colliders and bodies that need building
 * are queued; flush builds the colliders first and then the bodies, because building a collider
 * attaches it to a body that must then be reassembled. fixedStep runs the whole cycle: prepare
 * takes in queued changes and moved transforms, Bullet makes one step, writeBack copies poses to
 * the transforms, and contacts are scanned before their hooks run. Each collider holds a numbered
 * record whose generation rises on removal, so queue entries and contact pairs left by a former
 * holder are not mistaken for the present one.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/bullet_pool.h"
#include "engine/physics/physics_internal.h"

namespace cb {

// ---- helpers ----------------------------------------------------------------

const Entity* entityOf(const btCollisionObject* o) {
    if (!o || o->getUserIndex3() != Entity::kMagic) return nullptr;
    return static_cast<const Entity*>(o->getUserPointer());
}

// Walks upwards and compares link by link. The pointer test catches a new parent even when the
// local values are equal, and the final count catches a chain that grew shorter: with three links
// stored and two found, i ends at 2 and the result is true.
bool chainChanged(const Transform* from, const Transform* stop, const std::vector<ChainLink>& chain) {
    std::size_t i = 0;
    for (const Transform* t = from; t && t != stop; t = t->parent(), ++i) {
        if (i >= chain.size()) return true;
        const ChainLink& l = chain[i];
        if (l.t != t || l.p != t->localPosition() || l.r != t->localRotation() || l.s != t->localScale()) return true;
    }
    return i != chain.size();
}

void storeChain(const Transform* from, const Transform* stop, std::vector<ChainLink>& chain) {
    chain.clear();
    for (const Transform* t = from; t && t != stop; t = t->parent())
        chain.push_back({t, t->localPosition(), t->localRotation(), t->localScale()});
}

namespace {

// Records up to four links from the collider's transform upwards. A chain of exactly four fits and
// is not deep; a fifth transform sets deep, and syncStatic then compares the collider's own full
// chain instead.
void storeWatch(StaticWatch& w, const Transform* from) {
    w.depth = 0;
    w.deep = false;
    for (const Transform* t = from; t; t = t->parent()) {
        if (w.depth == StaticWatch::kDepth) {
            w.deep = true;
            return;
        }
        w.links[w.depth++] = {t, t->localPosition(), t->localRotation(), t->localScale()};
    }
}

bool watchChanged(const StaticWatch& w) {
    for (std::size_t i = 0; i < w.depth; ++i) {
        const ChainLink& l = w.links[i];
        const Transform* t = l.t;
        // Each link's parent must still be the next link, and the last one must still be a root,
        // so a change of parent shows without storing parents separately. This holds only for a
        // watch that is not deep, since a deep one's last link has a parent.
        const Transform* up = i + 1 < w.depth ? w.links[i + 1].t : nullptr;
        if (t->parent() != up || l.p != t->localPosition() || l.r != t->localRotation() || l.s != t->localScale())
            return true;
    }
    return false;
}

}  // namespace

std::string componentLabel(const Component& c) {
    const GameObject* go = c.gameObject();
    std::string where = go && go->scene() ? cat("scene '", go->scene()->name, "': ") : std::string();
    return cat(where, "object '", go ? go->path() : std::string("?"), "': component '", c.type().name, "'");
}

// Asked by the broadphase when two boxes begin to overlap, not again while they go on overlapping.
// A change to a layer or to the masks therefore takes effect on existing pairs only once the
// objects are taken out and added again, as readdAll and syncPoses do.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const Entity* e0 = entityOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const Entity* e1 = entityOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!e0 || !e1)  // someone else's object: Bullet's own rule
        return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0 &&
               (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) != 0;
    // The null test matters: static colliders have no body, and without it two of them would count
    // as parts of the same one.
    if (e0->body && e0->body == e1->body) return false;  // parts of one body never meet
    if (((masks_[static_cast<std::size_t>(e0->layer & 31)] >> (e1->layer & 31)) & 1u) == 0) return false;
    // A contact needs a body on one side at least.
    if (e0->motion == Motion::Static && e1->motion == Motion::Static) return false;
    // A trigger needs no dynamic partner, so a kinematic body still sets off a static trigger,
    // while a solid kinematic body against a solid static collider makes no pair.
    if (e0->trigger || e1->trigger) return true;
    // Solid against solid matters only when something can be pushed.
    return e0->motion == Motion::Dynamic || e1->motion == Motion::Dynamic;
}

// ---- the world --------------------------------------------------------------

PhysicsWorld::State::State() {
    (void)bulletPoolInstalled();  // links the pool in; it was installed at start-up
    // Each Bullet part holds plain pointers to those made before it, so the world comes last here
    // and goes first in the destructor.
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
    layerMasks.fill(0xFFFFFFFFu);
    // Bullet keeps a plain pointer to the filter, and the filter a reference to layerMasks; both
    // live in this State and must not move while the world exists.
    world->getPairCache()->setOverlapFilterCallback(&filter);
    // Static colliders are refreshed when they move; the rest every step.
    world->setForceUpdateAllAabbs(false);
    world->setGravity(btVector3(0, -9.81f, 0));
    // Room set aside up front so that ordinary steps seldom allocate; these are not limits.
    records.reserve(1024);
    dirty.reserve(256);
    bodies.reserve(64);
    dirtyBodies.reserve(64);
    scratchColliders.reserve(16);
    pairs.reserve(256);
    nextPairs.reserve(256);
    candidates.reserve(256);
    exits.reserve(64);
    enters.reserve(64);
    points.reserve(256);
    pendingExits.reserve(64);
    collision.contacts.reserve(64);
    stack.reserve(128);
    moved.reserve(64);
    walk.reserve(64);
    found.reserve(256);
}

// Colliders are detached before the bodies, as detaching one also takes its owner's body out of
// Bullet. Clearing world, record and index turns a component's later remove calls into early
// returns.
PhysicsWorld::State::~State() {
    // Components outlive the world only at shutdown; they must not call back.
    for (Record& r : records)
        if (Collider* c = r.collider) {
            detachCollider(*c);
            c->rt_->world = nullptr;
            c->rt_->record = kNone;
        }
    for (Rigidbody* b : bodies) {
        BodyRuntime& rt = *b->rt_;
        pullOut(*b);
        rt.inWorld = false;
        rt.world = nullptr;
        rt.index = kNone;
    }
    // With the objects taken out above, the world can go; it must go before the solver, broadphase
    // and dispatcher it points to.
    world.reset();
    solver.reset();
    broadphase.reset();
    dispatcher.reset();
    config.reset();
}

PhysicsWorld::PhysicsWorld() : s_(std::make_unique<State>()) {}
PhysicsWorld::~PhysicsWorld() = default;

SystemEntry PhysicsWorld::entry() { return systemEntry<PhysicsWorld>("PhysicsWorld"); }

PhysicsWorld& PhysicsWorld::get() {
    if (PhysicsWorld* w = Engine::current().system<PhysicsWorld>()) return *w;
    missingSystem("PhysicsWorld");
}

// For callers that may run without an engine: gives null where get would ask for the current one.
PhysicsWorld* PhysicsWorld::find() { return Engine::exists() ? Engine::current().system<PhysicsWorld>() : nullptr; }

Vec3 PhysicsWorld::gravity() const { return toVec3(s_->world->getGravity()); }

void PhysicsWorld::setGravity(const Vec3& g) { s_->world->setGravity(toBt(g)); }

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::error(cat("ignoreLayerCollision: layers are 0 to 31, got ", a, " and ", b));
        return;
    }
    // The table is kept symmetric: ignoring layers 3 and 5 clears bit 5 of row 3 and bit 3 of row
    // 5. Because of that, comparing row a alone is enough to see whether anything changed.
    auto& m = s_->layerMasks;
    const std::uint32_t before = m[static_cast<std::size_t>(a)];
    auto set = [&](int x, int y) {
        auto& row = m[static_cast<std::size_t>(x)];
        row = ignore ? row & ~(1u << y) : row | (1u << y);
    };
    set(a, b);
    set(b, a);
    // The costly re-adding of objects waits for the next prepare, so many calls in a row cost one
    // pass, and a call that changes nothing costs none.
    if (m[static_cast<std::size_t>(a)] != before) s_->filterChanged = true;
}

bool PhysicsWorld::getIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return ((s_->layerMasks[static_cast<std::size_t>(a)] >> b) & 1u) == 0;
}

bool PhysicsWorld::reuseCollisionCallbacks() const { return s_->reuseCallbacks; }
void PhysicsWorld::setReuseCollisionCallbacks(bool reuse) { s_->reuseCallbacks = reuse; }

// Does nothing during the Bullet step, when taking objects out or adding them would disturb the
// lists Bullet is walking.
void PhysicsWorld::syncTransforms() {
    if (!s_->stepping) s_->prepare();
}

btDiscreteDynamicsWorld& PhysicsWorld::dynamicsWorld() { return *s_->world; }
void PhysicsWorld::addAction(btActionInterface* action) { s_->world->addAction(action); }
void PhysicsWorld::removeAction(btActionInterface* action) { s_->world->removeAction(action); }

std::size_t PhysicsWorld::colliderCount() const { return s_->liveColliders; }
std::size_t PhysicsWorld::bodyCount() const { return s_->bodies.size(); }
// Pairs ended by a collider leaving stay in the list, marked not alive, until the next scan
// replaces it; they are not counted.
std::size_t PhysicsWorld::contactCount() const {
    return static_cast<std::size_t>(
        std::count_if(s_->pairs.begin(), s_->pairs.end(), [](const ContactPair& p) { return p.alive; }));
}

// The order matters. Transforms are written before the hooks run, so hooks see the poses after the
// step, and stepping is false again by then, so their queries may flush.
void PhysicsWorld::fixedStep(float dt) {
    State& s = *s_;
    s.step = dt;
    s.prepare();
    for (Rigidbody* b : s.bodies) {
        BodyRuntime& rt = *b->rt_;
        // Taken before the step because the solver changes a dynamic body's velocity on impact,
        // and the hooks should report the speed of approach.
        rt.contactVelocity = b->isKinematic_ ? Vec3(0) : toVec3(rt.body->getLinearVelocity());
    }
    s.stepping = true;
    // Zero substeps makes Bullet advance by exactly dt in one go, with no time carried over and no
    // interpolated poses.
    s.world->stepSimulation(dt, 0, dt);
    s.stepping = false;
    for (Rigidbody* b : s.bodies)  // Bullet derives a kinematic body's velocity from its motion
        if (b->isKinematic_) b->rt_->contactVelocity = toVec3(b->rt_->body->getLinearVelocity());
    s.writeBack();
    s.scanContacts();
    s.dispatchContacts();
}

// ---- colliders --------------------------------------------------------------

void PhysicsWorld::State::addCollider(Collider& c) {
    ColliderRuntime& rt = c.runtime();
    // Already enabled here: a second record would leave the first one pointing at the same
    // collider.
    if (rt.world == this && rt.record != kNone) return;
    std::uint32_t idx;
    // Freed slots are used again, which keeps record numbers small enough to index the table. A
    // reused slot keeps the generation raised by removeCollider.
    if (!freeRecords.empty()) {
        idx = freeRecords.back();
        freeRecords.pop_back();
    } else {
        idx = static_cast<std::uint32_t>(records.size());
        records.emplace_back();
    }
    Record& r = records[idx];
    r.collider = &c;
    // Unlike the record number, a serial is not reused, so overlap results follow the order in
    // which colliders were enabled.
    r.serial = nextSerial++;
    r.dirty = false;
    rt.world = this;
    rt.record = idx;
    ++liveColliders;
    markDirty(c);
}

void PhysicsWorld::State::removeCollider(Collider& c) {
    ColliderRuntime& rt = *c.rt_;
    if (rt.world != this || rt.record == kNone) return;
    // Must come before the record is cleared, since removeWatch finds colliders through their
    // records.
    detachCollider(c);
    const std::uint32_t idx = rt.record;
    // The pairs to end were made under this generation, so it is kept before the slot moves on to
    // the next one.
    const std::uint32_t gen = records[idx].generation;
    records[idx].collider = nullptr;
    records[idx].dirty = false;
    ++records[idx].generation;
    freeRecords.push_back(idx);
    rt.record = kNone;
    rt.world = nullptr;
    --liveColliders;
    // Last, as the exits run game code that may bring this collider straight back.
    endPairsOf(idx, gen);
}

void PhysicsWorld::State::forgetCollider(Collider& c) { removeCollider(c); }

void PhysicsWorld::State::markDirty(Collider& c) {
    ColliderRuntime& rt = *c.rt_;
    if (rt.world != this || rt.record == kNone) return;
    Record& r = records[rt.record];
    // One queue entry per collider is enough, however many changes come before the flush.
    if (r.dirty) return;
    r.dirty = true;
    // The generation travels with the entry. If record 7 is queued at generation 1, then freed and
    // reused at generation 2, flush skips (7, 1) and builds from (7, 2).
    dirty.emplace_back(rt.record, r.generation);
}

// Undoes what buildCollider set up but keeps the record, so it serves both for leaving the world
// and for the start of a rebuild. The shape and the Bullet object stay allocated for the next
// build. On a collider that was not built it changes nothing in Bullet.
void PhysicsWorld::State::detachCollider(Collider& c) {
    ColliderRuntime& rt = *c.rt_;
    removeWatch(c);
    if (rt.objectInWorld) {
        world->removeCollisionObject(rt.object.get());
        rt.objectInWorld = false;
    }
    if (Rigidbody* owner = rt.owner) {
        BodyRuntime& br = *owner->rt_;
        if (rt.solid) {
            // The body's shape is rebuilt without it; Bullet must not hold the old one meanwhile.
            pullOut(*owner);
            // The shape is in the compound only if refreshBody put it there; a lone centred
            // collider's shape is used by the body directly. Setting the empty shape covers both
            // cases, so the body is not left pointing at a shape that a rebuild will free.
            br.compound->removeChildShape(rt.shape.get());
            br.body->setCollisionShape(br.empty.get());
            markBodyDirty(*owner);
        }
        br.attached.erase(std::remove(br.attached.begin(), br.attached.end(), &c), br.attached.end());
    }
    rt.solid = false;
    rt.owner = nullptr;
    rt.built = false;
}

Rigidbody* PhysicsWorld::State::findBody(const Collider& c) const {
    // Starts at the collider's own object and goes up, so the nearest enabled body wins. Disabled
    // bodies have no index and are passed over, which lets a collider belong to a body further up
    // or be static.
    for (const Transform* t = c.transform(); t; t = t->parent())
        for (const auto& comp : t->gameObject()->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()))
                if (rb->rt_ && rb->rt_->world == this && rb->rt_->index != kNone) return rb;
    return nullptr;
}

btTransform PhysicsWorld::State::colliderWorld(const Collider& c) const {
    const Transform* t = c.transform();
    return toBt(t->transformPoint(c.center()), t->rotation());
}

// Prefers the pose Bullet holds, so queries agree with the simulation. A solid collider on a body
// has no object of its own and is placed through the body; the transform is the last resort.
btTransform PhysicsWorld::State::poseOf(const Collider& c) const {
    const ColliderRuntime& rt = *c.rt_;
    if (rt.objectInWorld) return rt.object->getWorldTransform();
    if (rt.owner) return rt.owner->rt_->body->getWorldTransform() * rt.local;
    return colliderWorld(c);
}

void PhysicsWorld::State::buildCollider(Collider& c) {
    detachCollider(c);
    ColliderRuntime& rt = *c.rt_;
    const Transform* t = c.transform();
    const Vec3 scale = t->lossyScale();
    ColliderShape geom;
    std::string err;
    // On failure the collider stays detached with built false, so queries pass over it. It is not
    // tried again until something marks it dirty.
    if (!c.describeShape(scale, geom, err)) {
        Log::error(cat(componentLabel(c), ": ", err, "; it takes no part in physics"));
        return;
    }
    Rigidbody* body = findBody(c);
    const bool trigger = c.isTrigger_;
    // Refused here but not for good: bodyMotionChanged marks the colliders dirty, so turning the
    // body kinematic gives the mesh another chance.
    if (geom.kind == ColliderShape::Kind::Mesh && body && !body->isKinematic_) {
        Log::error(cat(componentLabel(c), ": a mesh collider cannot move with the dynamic Rigidbody of '",
                       body->gameObject()->path(), "' (make the body kinematic, or use boxes, spheres and capsules)",
                       "; it takes no part in physics"));
        return;
    }
    std::unique_ptr<btCollisionShape> shape = makeBulletShape(geom);
    // recordOf reads this index to find which collider a contact belongs to when the Bullet object
    // is a whole body.
    shape->setUserIndex(static_cast<int>(rt.record));
    if (rt.object) rt.object->setCollisionShape(shape.get());  // before the old shape goes
    rt.shape = std::move(shape);
    rt.geom = std::move(geom);
    rt.scale = scale;
    rt.trigger = trigger;
    const int layer = c.gameObject()->layer;
    rt.entity.kind = Entity::Kind::Collider;
    rt.entity.motion = body ? (body->isKinematic_ ? Motion::Kinematic : Motion::Dynamic) : Motion::Static;
    rt.entity.trigger = trigger;
    rt.entity.layer = layer;
    rt.entity.body = body;
    rt.entity.record = rt.record;
    if (body) {
        // The body places it (and its centre of mass may move) when it is rebuilt.
        rt.local = bodyFrame(*body).inverse() * colliderWorld(c);
        // The owner link and the attached list must agree; detachCollider clears both.
        rt.owner = body;
        rt.solid = !trigger;
        body->rt_->attached.push_back(&c);
        // The body goes out of Bullet until refreshBody has assembled its shape again. A trigger
        // leaves the body's shape alone, so the body may stay in.
        if (rt.solid) pullOut(*body);
        markBodyDirty(*body);
    }
    if (!rt.solid) {
        if (!rt.object) {
            rt.object = std::make_unique<btCollisionObject>();
            rt.object->setUserPointer(&rt.entity);
            rt.object->setUserIndex3(Entity::kMagic);
            rt.object->setCollisionShape(rt.shape.get());
        }
        // A trigger on a body is kinematic even if the body is dynamic, because followTriggers
        // sets its pose and the solver must not. A static solid gets the static flag alone.
        int flags = trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
        flags |= body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        rt.object->setCollisionFlags(flags);
        // Static objects are left out of the per-step refresh; the ones riding
        // on a body are refreshed with it.
        rt.object->forceActivationState(body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        const btTransform w = body ? body->rt_->body->getWorldTransform() * rt.local : colliderWorld(c);
        rt.object->setWorldTransform(w);
        rt.object->setInterpolationWorldTransform(w);
        world->addCollisionObject(rt.object.get(), groupOf(layer), maskOf(layer));
        rt.objectInWorld = true;
    }
    rt.built = true;
    // For a collider on a body the chain stops below the body, so the body's own motion does not
    // count as a move of the collider.
    storeChain(t, body ? body->transform() : nullptr, rt.chain);
    if (!body) addWatch(c);
}

void PhysicsWorld::State::addWatch(Collider& c) {
    ColliderRuntime& rt = *c.rt_;
    if (rt.watch != kNone) return;
    rt.watch = static_cast<std::uint32_t>(statics.size());
    StaticWatch& w = statics.emplace_back();
    w.object = c.gameObject();
    w.record = rt.record;
    w.layer = c.gameObject()->layer;
    storeWatch(w, c.transform());
    // Marks the transform as watched so that syncStaticsUnder enters its subtree; removeWatch must
    // undo this exactly once.
    c.transform()->addWatch();
}

void PhysicsWorld::State::removeWatch(Collider& c) {
    ColliderRuntime& rt = *c.rt_;
    if (rt.watch == kNone) return;
    const std::uint32_t i = rt.watch;
    // The last watch fills the gap, so removal needs no shifting, and its collider must be told
    // the new position. Removing watch 2 of 10 moves number 9 to place 2.
    if (i + 1 != statics.size()) {
        statics[i] = statics.back();
        records[statics[i].record].collider->rt_->watch = i;
    }
    statics.pop_back();
    rt.watch = kNone;
    c.transform()->removeWatch();
}

// ---- bodies -----------------------------------------------------------------

void PhysicsWorld::State::addBody(Rigidbody& b) {
    BodyRuntime& rt = b.runtime();
    if (rt.world == this && rt.index != kNone) return;
    rt.world = this;
    rt.index = static_cast<std::uint32_t>(bodies.size());
    bodies.push_back(&b);
    rt.inWorld = true;
    rt.entity.layer = b.gameObject()->layer;
    // The present scale and chain are stored, so the first syncPoses does not take them for a
    // change made by code.
    rt.scale = b.transform()->lossyScale();
    if (b.isKinematic_) {
        rt.body->setLinearVelocity(btVector3(0, 0, 0));
        rt.body->setAngularVelocity(btVector3(0, 0, 0));
    }
    rt.hasMovePosition = rt.hasMoveRotation = rt.moved = false;
    rt.body->clearForces();
    storeChain(b.transform(), nullptr, rt.chain);
    markBodyDirty(b);  // Bullet gets it at the next flush, with its colliders
    // Colliders at or below this object may have been static or on a body further up; rebuilding
    // lets findBody choose again.
    markSubtreeDirty(*b.gameObject());
}

void PhysicsWorld::State::removeBody(Rigidbody& b) {
    BodyRuntime& rt = *b.rt_;
    if (rt.world != this || rt.index == kNone) return;
    pullOut(b);
    rt.inWorld = false;
    // Colliders that stay active go where they belong now at the next flush.
    scratchColliders.assign(rt.attached.begin(), rt.attached.end());
    // Works on a copy because detachCollider erases from rt.attached. The colliders are only
    // queued here, and by the time they are built this body has no index, so findBody passes it
    // over.
    for (Collider* c : scratchColliders) {
        detachCollider(*c);
        markDirty(*c);
    }
    scratchColliders.clear();
    rt.body->setCollisionShape(rt.empty.get());
    // The last body takes the freed place. If b is itself the last, these lines write b's own
    // index back, which is why the index is cleared only afterwards.
    Rigidbody* last = bodies.back();
    bodies[rt.index] = last;
    last->rt_->index = rt.index;
    bodies.pop_back();
    // Detaching the solid colliders above may have queued this body, so the queue is cleaned after
    // that loop; otherwise flush would reach a body that has left.
    if (rt.queued) {
        dirtyBodies.erase(std::remove(dirtyBodies.begin(), dirtyBodies.end(), &b), dirtyBodies.end());
        rt.queued = false;
    }
    rt.index = kNone;
    rt.world = nullptr;
    rt.hasMovePosition = rt.hasMoveRotation = rt.moved = false;
}

void PhysicsWorld::State::forgetBody(Rigidbody& b) { removeBody(b); }

void PhysicsWorld::State::pullOut(Rigidbody& b) {
    BodyRuntime& rt = *b.rt_;
    if (!rt.bulletIn) return;
    world->removeRigidBody(rt.body.get());
    rt.bulletIn = false;
}

void PhysicsWorld::State::putIn(Rigidbody& b) {
    BodyRuntime& rt = *b.rt_;
    // inWorld says the body is enabled, bulletIn that Bullet has it. They differ while the body is
    // being rebuilt, and this keeps a disabled body from being added.
    if (rt.bulletIn || !rt.inWorld) return;
    world->addRigidBody(rt.body.get(), groupOf(rt.entity.layer), maskOf(rt.entity.layer));
    rt.bulletIn = true;
}

void PhysicsWorld::State::markBodyDirty(Rigidbody& b) {
    BodyRuntime& rt = *b.rt_;
    if (rt.queued || rt.index == kNone) return;
    rt.queued = true;
    dirtyBodies.push_back(&b);
}

void PhysicsWorld::State::markSubtreeDirty(GameObject& go) {
    for (const auto& comp : go.components())
        if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->rt_) markDirty(*c);
    for (Transform* child : go.transform()->children()) markSubtreeDirty(*child->gameObject());
}

void PhysicsWorld::State::applyDamping(Rigidbody& b) {
    BodyRuntime& rt = *b.rt_;
    // Bullet scales the velocity by (1 - d)^dt; we want 1 / (1 + drag·dt) per step.
    auto bulletDamping = [&](float drag) {
        if (drag <= 0) return 0.0f;
        // Solving (1 - d)^step = 1 / (1 + drag * step) for d. With drag 1 and step 0.02, 1 / 1.02
        // to the 50th power is about 0.372, so d is about 0.628. The result depends on the step
        // length, hence dampingStep.
        return static_cast<float>(1.0 - std::pow(1.0 / (1.0 + static_cast<double>(drag) * step), 1.0 / step));
    };
    rt.body->setDamping(bulletDamping(b.drag_), bulletDamping(b.angularDrag_));
    rt.dampingStep = step;
}

void PhysicsWorld::State::applyBodyProps(Rigidbody& b) {
    BodyRuntime& rt = *b.rt_;
    btRigidBody& body = *rt.body;
    const bool kinematic = b.isKinematic_;
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (kinematic) {
        body.setMassProps(0, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        btVector3 inertia(0, 0, 0);
        btCollisionShape* shape = body.getCollisionShape();
        // The empty shape cannot give an inertia. A body without solid colliders keeps zero, which
        // Bullet treats as not turning under torque.
        if (shape && shape != rt.empty.get()) shape->calculateLocalInertia(b.mass_, inertia);
        body.setMassProps(b.mass_, inertia);
    }
    body.setCollisionFlags(flags);  // after setMassProps, which marks massless bodies static
    body.setAngularFactor(b.freezeRotation_ ? 0.0f : 1.0f);
    body.updateInertiaTensor();
    applyDamping(b);
    if (b.useGravity_ && !kinematic) {
        // The flag decides whether Bullet gives the body the world's gravity when it is added or
        // when gravity changes, so it must match the value set here; setting the value alone would
        // not last.
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(world->getGravity());
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    rt.entity.motion = kinematic ? Motion::Kinematic : Motion::Dynamic;
    rt.kinematicBuilt = kinematic;
    // Bodies are kept awake, which also keeps their boxes refreshed now that Bullet updates only
    // active objects.
    body.setActivationState(DISABLE_DEACTIVATION);
}

void PhysicsWorld::State::bodyPropsChanged(Rigidbody& b) {
    if (b.rt_->index == kNone) return;
    applyBodyProps(b);
}

void PhysicsWorld::State::bodyMotionChanged(Rigidbody& b) {
    BodyRuntime& rt = *b.rt_;
    if (rt.index == kNone) return;
    // kinematicBuilt tells what Bullet last had, isKinematic_ what is wanted. A body released from
    // kinematic goes on with its kinematic velocity; one that turns kinematic stops.
    if (rt.kinematicBuilt && !b.isKinematic_) {
        rt.body->setLinearVelocity(toBt(rt.kinematicVelocity));
        rt.body->setAngularVelocity(toBt(b.freezeRotation_ ? Vec3(0) : rt.kinematicAngular));
    } else if (!rt.kinematicBuilt && b.isKinematic_) {
        rt.body->setLinearVelocity(btVector3(0, 0, 0));
        rt.body->setAngularVelocity(btVector3(0, 0, 0));
    }
    rt.body->clearForces();
    // Taken out before its flags change, so that Bullet drops it as the kind it was added as.
    // refreshBody puts it back.
    pullOut(b);
    applyBodyProps(b);
    markBodyDirty(b);
    // Its colliders change kind with it (and mesh colliders may now be welcome).
    markSubtreeDirty(*b.gameObject());
}

Vec3 PhysicsWorld::State::centroid(Rigidbody& b) {
    // Volume-weighted, as a body of even density would have it.
    const Transform* t = b.transform();
    Vec3 sum(0);
    float weight = 0;
    // Worked out in the body's object space. A box with half extents (0.5, 0.5, 0.5) at x = 0
    // weighs 1, and one with (0.5, 0.5, 1.5) at x = 4 weighs 3, so the centre lies at x = 3. A
    // mesh counts as 1, whatever its size.
    for (const Collider* c : b.rt_->attached) {
        const ColliderRuntime& crt = *c->rt_;
        if (!crt.solid) continue;
        const ColliderShape& g = crt.geom;
        float v = 1;
        switch (g.kind) {
            case ColliderShape::Kind::Box: v = 8 * g.halfExtents.x * g.halfExtents.y * g.halfExtents.z; break;
            case ColliderShape::Kind::Sphere: v = 4.18879f * g.radius * g.radius * g.radius; break;
            case ColliderShape::Kind::Capsule:
                v = 3.14159265f * g.radius * g.radius * (2 * g.halfHeight + 1.33333f * g.radius);
                break;
            case ColliderShape::Kind::Mesh: v = 1; break;
        }
        // A flat box has no volume; the floor gives it a tiny weight, so a body made only of such
        // boxes still gets a centre.
        v = std::max(v, 1e-9f);
        sum += t->inverseTransformPoint(c->transform()->transformPoint(c->center())) * v;
        weight += v;
    }
    // Without solid colliders the centre is the object's origin.
    return weight > 0 ? sum / weight : Vec3(0);
}

void PhysicsWorld::State::refreshBody(Rigidbody& b) {
    BodyRuntime& rt = *b.rt_;
    if (!rt.inWorld) return;
    pullOut(b);
    // Comes first, because bodyFrame places the frame at this point and the local poses below are
    // measured from it.
    rt.com = b.automaticCenterOfMass_ ? centroid(b) : b.centerOfMass_;
    const btTransform frame = bodyFrame(b);
    const btTransform toBody = frame.inverse();
    int solids = 0;
    Collider* only = nullptr;
    for (Collider* c : rt.attached) {
        ColliderRuntime& crt = *c->rt_;
        crt.local = toBody * colliderWorld(*c);
        if (crt.solid) {
            ++solids;
            only = c;
        }
    }
    while (rt.compound->getNumChildShapes() > 0) rt.compound->removeChildShapeByIndex(rt.compound->getNumChildShapes() - 1);
    btCollisionShape* shape = rt.empty.get();
    const btTransform* onlyLocal = only ? &only->rt_->local : nullptr;
    // Close to 1e-5 units from the centre and practically unturned. The absolute value of w is
    // used because a quaternion and its negative are the same rotation. A nonzero solids count
    // means that only is set.
    if (solids == 1 && onlyLocal->getOrigin().length2() < 1e-10f &&
        std::fabs(std::fabs(onlyLocal->getRotation().getW()) - 1.0f) < 1e-6f) {
        // One collider at the centre of mass: its own shape, and Bullet's
        // exact algorithms for it, rather than a compound of one.
        only->rt_->local.setIdentity();
        shape = only->rt_->shape.get();
    } else if (solids > 0) {
        for (Collider* c : rt.attached)
            if (c->rt_->solid) rt.compound->addChildShape(c->rt_->local, c->rt_->shape.get());
        rt.compound->recalculateLocalAabb();
        shape = rt.compound.get();
    }
    // Must precede applyBodyProps, which computes the inertia from the shape the body has.
    rt.body->setCollisionShape(shape);
    applyBodyProps(b);
    teleport(b);  // the frame may have moved with the centre of mass
    putIn(b);
    if (rt.bulletIn) world->updateSingleAabb(rt.body.get());
    followTriggers(b);
}

// The Bullet frame has the object's rotation but sits at the centre of mass. comOffset is stored
// as a side effect, without scale and in the body's rotation, so that writeBack can get from the
// frame back to the object's origin.
btTransform PhysicsWorld::State::bodyFrame(Rigidbody& b) {
    const Transform* t = b.transform();
    const Vec3 p = t->position();
    const Quat r = t->rotation();
    const Vec3 com = t->transformPoint(b.rt_->com);
    b.rt_->comOffset = glm::inverse(r) * (com - p);
    return toBt(com, r);
}

// Moves the Bullet body to where the transform stands and keeps its velocity. A body not in Bullet
// at the moment has no box to update; it gets one when putIn adds it.
void PhysicsWorld::State::teleport(Rigidbody& b) {
    BodyRuntime& rt = *b.rt_;
    const btTransform f = bodyFrame(b);
    rt.body->setWorldTransform(f);
    rt.body->setInterpolationWorldTransform(f);  // no made-up velocity for a kinematic body
    rt.body->setInterpolationLinearVelocity(rt.body->getLinearVelocity());
    rt.body->setInterpolationAngularVelocity(rt.body->getAngularVelocity());
    if (rt.bulletIn) world->updateSingleAabb(rt.body.get());
    followTriggers(b);
}

void PhysicsWorld::State::followTriggers(Rigidbody& b) {
    BodyRuntime& rt = *b.rt_;
    // Triggers on a body are separate Bullet objects and do not move with it by themselves. Solid
    // colliders have none and are skipped.
    for (Collider* c : rt.attached) {
        ColliderRuntime& crt = *c->rt_;
        if (!crt.objectInWorld) continue;
        const btTransform w = rt.body->getWorldTransform() * crt.local;
        crt.object->setWorldTransform(w);
        crt.object->setInterpolationWorldTransform(w);
        world->updateSingleAabb(crt.object.get());
    }
}

// ---- per step ---------------------------------------------------------------

void PhysicsWorld::State::flush() {
    // Building a collider queues its body, and the former owner when it changes hands. The second
    // loop then rebuilds each queued body once, however many of its colliders changed.
    for (std::size_t i = 0; i < dirty.size(); ++i) {
        const auto [idx, gen] = dirty[i];
        Record& r = records[idx];
        // Skips entries whose collider has left since, even if the slot is in use again.
        if (r.generation != gen || !r.collider || !r.dirty) continue;
        r.dirty = false;
        buildCollider(*r.collider);
    }
    dirty.clear();
    for (std::size_t i = 0; i < dirtyBodies.size(); ++i) {
        Rigidbody* b = dirtyBodies[i];
        b->rt_->queued = false;
        refreshBody(*b);
    }
    dirtyBodies.clear();
}

void PhysicsWorld::State::syncStatic(std::uint32_t i) {
    StaticWatch& w = statics[i];
    // A layer is not part of the transform chain, so it is compared separately.
    const bool relayered = w.object->layer != w.layer;
    const Record& r = records[w.record];
    if (!relayered && !(w.deep ? chainChanged(w.links[0].t, nullptr, r.collider->rt_->chain) : watchChanged(w)))
        return;
    // A full rebuild is already queued and will read the new pose itself.
    if (r.dirty) return;
    Collider& c = *r.collider;
    ColliderRuntime& rt = *c.rt_;
    const Transform* t = c.transform();
    // Relayered, rescaled or moved under a body: build afresh (after this pass).
    if (relayered || t->lossyScale() != rt.scale || findBody(c)) {
        markDirty(c);
        return;
    }
    const btTransform pose = colliderWorld(c);
    rt.object->setWorldTransform(pose);
    rt.object->setInterpolationWorldTransform(pose);
    world->updateSingleAabb(rt.object.get());
    // Stored only after the pose has reached Bullet. A collider met again in the same pass,
    // through a moved parent and its moved child, then shows no change.
    storeWatch(w, t);
    if (w.deep) storeChain(t, nullptr, rt.chain);
}

void PhysicsWorld::State::syncStaticsUnder(Transform& top) {
    // Only subtrees holding a watch are entered.
    walk.clear();
    walk.push_back(&top);
    while (!walk.empty()) {
        Transform* t = walk.back();
        walk.pop_back();
        // Skipping an unwatched transform skips its whole subtree, which keeps moving an object
        // without static colliders cheap.
        if (!t->watched()) continue;
        for (const auto& comp : t->gameObject()->components())
            if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->rt_ && c->rt_->world == this && c->rt_->watch != kNone)
                syncStatic(c->rt_->watch);
        for (Transform* child : t->children()) walk.push_back(child);
    }
}

// Static colliders are found through the transforms that moved, while bodies and their colliders
// are compared one by one. Anything that needs rebuilding is only marked dirty, because a rebuild
// here would alter the lists being walked; the second flush in prepare does it.
void PhysicsWorld::State::syncPoses() {
    Transform::takeMoved(moved);
    for (Transform* t : moved) syncStaticsUnder(*t);
    for (Rigidbody* b : bodies) {
        BodyRuntime& rt = *b->rt_;
        const Transform* t = b->transform();
        for (Collider* c : rt.attached) {
            ColliderRuntime& crt = *c->rt_;
            if (!crt.built || records[crt.record].dirty) continue;
            // A solid collider on a body has no object of its own; in Bullet it goes by the body's
            // layer, checked below.
            if (crt.objectInWorld && c->gameObject()->layer != crt.entity.layer) {
                markDirty(*c);
                continue;
            }
            const Transform* ct = c->transform();
            if (!chainChanged(ct, t, crt.chain)) continue;
            storeChain(ct, t, crt.chain);
            if (ct->lossyScale() != crt.scale || findBody(*c) != b) {
                markDirty(*c);
                continue;
            }
            // Moved on its body (a door swinging): placed again in place, the
            // centre of mass kept until the body is next rebuilt.
            crt.local = bodyFrame(*b).inverse() * colliderWorld(*c);
            if (!crt.solid) continue;  // a trigger follows at once
            btCompoundShape& cs = *rt.compound;
            if (rt.body->getCollisionShape() != &cs) {
                markBodyDirty(*b);  // the lone collider left the centre of mass
                continue;
            }
            for (int i = 0; i < cs.getNumChildShapes(); ++i)
                if (cs.getChildShape(i) == crt.shape.get()) cs.updateChildTransform(i, crt.local);
        }
        const int layer = b->gameObject()->layer;
        // Taken out and added again so that Bullet asks the pair filter afresh with the new layer.
        if (layer != rt.entity.layer) {
            rt.entity.layer = layer;
            pullOut(*b);
            putIn(*b);
        }
        if (chainChanged(t, nullptr, rt.chain)) {
            const Vec3 s = t->lossyScale();
            if (s != rt.scale) {
                rt.scale = s;
                for (Collider* c : rt.attached) markDirty(*c);
                markBodyDirty(*b);
            }
            // A move by code wins over a pending move request, which is dropped below. Both poses
            // are set in Bullet, so a teleport gives a kinematic body no speed.
            teleport(*b);  // code moved it
            storeChain(t, nullptr, rt.chain);
            rt.hasMovePosition = rt.hasMoveRotation = false;
        } else if (rt.hasMovePosition || rt.hasMoveRotation) {
            const btTransform& cur = rt.body->getWorldTransform();
            const Quat rot = rt.hasMoveRotation ? rt.moveRotation : toQuat(cur.getRotation());
            // Whichever half was not requested comes from the current pose. The request names the
            // object's origin, so the offset is added back for Bullet: origin (5, 0, 0), no
            // rotation and comOffset (0, 1, 0) give a frame at (5, 1, 0).
            const Vec3 origin = rt.hasMovePosition ? rt.movePosition : toVec3(cur.getOrigin()) - toQuat(cur.getRotation()) * rt.comOffset;
            const btTransform target = toBt(origin + rot * rt.comOffset, rot);
            // Bullet takes a kinematic velocity from the distance between the two poses: 0.1 units
            // in a step of 0.02 s makes 5 units per second, which is what pushes other bodies. For
            // a dynamic body both poses are set, so the jump is not read as motion.
            rt.body->setWorldTransform(target);  // a kinematic body keeps its old pose as the start of the move
            if (!b->isKinematic_) rt.body->setInterpolationWorldTransform(target);
            rt.hasMovePosition = rt.hasMoveRotation = false;
            // Tells writeBack that this time the transform must follow Bullet, even for a
            // kinematic body.
            rt.moved = true;
        }
    }
}

void PhysicsWorld::State::prepare() {
    // The first flush builds what is queued, so syncPoses meets finished colliders; the second
    // handles what syncPoses found to need rebuilding. Triggers are placed last, since both may
    // have changed their local poses.
    if (filterChanged) readdAll();
    flush();
    syncPoses();
    flush();
    for (Rigidbody* b : bodies) {
        if (b->rt_->dampingStep != step) applyDamping(*b);
        followTriggers(*b);
    }
}

void PhysicsWorld::State::writeBack() {
    for (Rigidbody* b : bodies) {
        BodyRuntime& rt = *b->rt_;
        if (!rt.bulletIn) continue;
        // For a kinematic body the transform is normally the source and is left alone, except
        // after a move request, which so far has reached only Bullet.
        if (!b->isKinematic_ || rt.moved) {
            const btTransform& w = rt.body->getWorldTransform();
            const Quat r = glm::normalize(toQuat(w.getRotation()));
            Transform* t = b->transform();
            // Bullet's pose is that of the centre of mass; taking away the turned offset gives the
            // object's origin. Normalizing keeps rounding errors from building up in the rotation.
            t->setPositionAndRotation(toVec3(w.getOrigin()) - r * rt.comOffset, r);
            // Stored after the write, so the next syncPoses does not take the step's own result
            // for a move made by code and drop a pending move request.
            storeChain(t, nullptr, rt.chain);
            rt.moved = false;
        }
        followTriggers(*b);
    }
}

void PhysicsWorld::State::readdAll() {
    filterChanged = false;
    // Removing an object drops its broadphase pairs, and adding it makes Bullet ask the filter
    // about each overlap again with the new masks. Bodies that are out at the moment are left out,
    // as putIn will use the new masks when refreshBody adds them.
    for (const Record& r : records) {
        if (!r.collider) continue;
        ColliderRuntime& rt = *r.collider->rt_;
        if (!rt.objectInWorld) continue;
        world->removeCollisionObject(rt.object.get());
        world->addCollisionObject(rt.object.get(), groupOf(rt.entity.layer), maskOf(rt.entity.layer));
    }
    for (Rigidbody* b : bodies) {
        if (!b->rt_->bulletIn) continue;
        pullOut(*b);
        putIn(*b);
    }
}

}  // namespace cb
