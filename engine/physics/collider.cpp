/*
 * Ties a collider's data to the physics world through its run-time side `rt_`. Enabling adds the
 * collider to the world, disabling removes it and destroying makes the world forget it. Changes in
 * between go through markDirty(), so a query has to look at the dirty flag before it relies on
 * what was built.
 */
#include "engine/physics/collider.h"

#include "engine/core/game_object.h"
#include "engine/physics/physics_internal.h"

namespace cb {

// The run-time side is made with the collider (at load), not when it is first
// switched on: a stop zone that comes on mid-level then allocates nothing.
Collider::Collider() : rt_(std::make_unique<ColliderRuntime>()) {}
Collider::~Collider() {
    // Covers a collider that goes away without OnDestroy(), which drops `rt_` itself.
    if (rt_ && rt_->world) rt_->world->forgetCollider(*this);
}

ColliderRuntime& Collider::runtime() {
    if (!rt_) rt_ = std::make_unique<ColliderRuntime>();
    return *rt_;
}

void Collider::fields(FieldVisitor& f) {
    f("isTrigger", isTrigger_);
    f("center", center_, finite());
}

void Collider::OnValidate() { shapeChanged(); }

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::find()) w->s_->addCollider(*this);  // inert in an engine without physics
}

void Collider::OnDisable() {
    if (rt_ && rt_->world) rt_->world->removeCollider(*this);
}

void Collider::OnDestroy() {
    // Comes before the reset, because the pointer to the world is held in `rt_`.
    if (rt_ && rt_->world) rt_->world->forgetCollider(*this);
    rt_.reset();
}

void Collider::setIsTrigger(bool t) {
    // An unchanged flag causes no rebuild.
    if (isTrigger_ == t) return;
    isTrigger_ = t;
    shapeChanged();
}

void Collider::setCenter(const Vec3& c) {
    center_ = c;
    shapeChanged();
}

void Collider::shapeChanged() {
    if (rt_ && rt_->world) rt_->world->markDirty(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (!rt_ || !rt_->world || rt_->record == kNone) return nullptr;
    // The stored owner counts only while the record is built and not dirty.
    if (rt_->built && !rt_->world->records[rt_->record].dirty) return rt_->owner;
    return rt_->world->findBody(*this);  // not built yet: where it will go
}

bool Collider::isInWorld() const {
    if (!rt_ || !rt_->world || rt_->record == kNone) return false;
    // Pending changes are applied first, since they can decide whether the collider is built.
    if (rt_->world->records[rt_->record].dirty) rt_->world->flush();
    return rt_->built;
}

Bounds Collider::bounds() const {
    const Transform* t = transform();
    if (!t) return {};
    ColliderShape s;
    std::string err;
    const Vec3 pos = t->transformPoint(center_);
    // Data that makes no shape gives a box of zero size at the centre; the reason is dropped.
    if (!describeShape(t->lossyScale(), s, err)) return {pos, Vec3(0)};
    Vec3 lo, hi;
    shapeBounds(s, pos, t->rotation(), lo, hi);
    return Bounds::fromMinMax(lo, hi);
}

const std::string& Collider::tag() const {
    // Static because the tag is returned by reference and must outlive the call.
    static const std::string none;
    return gameObject() ? gameObject()->tag : none;
}

bool Collider::compareTag(std::string_view t) const { return gameObject() && gameObject()->tag == t; }

}  // namespace cb
