/*
 * Bridges the component's plain fields and a Bullet body that is created on first need. Setters
 * store the value and then notify the physics world if the body is in one. Velocity lives in two
 * places, the Bullet body while dynamic and the runtime's kinematic fields while kinematic, so
 * getters and setters choose by isKinematic_. Force calls go straight to Bullet and need a dynamic
 * body that is in the world.
 */
#include "engine/physics/rigidbody.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"

namespace cb {

Rigidbody::Rigidbody() = default;

// A body still tied to a world is reported to it before the runtime goes, because the Bullet user
// pointer and entity.body lead into this object.
Rigidbody::~Rigidbody() {
    if (rt_ && rt_->world) rt_->world->forgetBody(*this);
}

BodyRuntime& Rigidbody::runtime() {
    if (!rt_) {
        rt_ = std::make_unique<BodyRuntime>();
        rt_->compound = std::make_unique<btCompoundShape>(false);  // no tree: a few children, and rays stay allocation-free
        rt_->empty = std::make_unique<btEmptyShape>();
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, rt_->empty.get());
        rt_->body = std::make_unique<btRigidBody>(info);
        // The pointer leads from the Bullet object back to this component, and the index tags that
        // pointer as an Entity.
        rt_->body->setUserPointer(&rt_->entity);
        rt_->body->setUserIndex3(Entity::kMagic);
        rt_->entity.kind = Entity::Kind::Body;
        rt_->entity.body = this;
        // Keeps Bullet from putting the body to sleep; forces and velocities set by code would not
        // wake a sleeping body.
        rt_->body->setActivationState(DISABLE_DEACTIVATION);
    }
    return *rt_;
}

btRigidBody& Rigidbody::bulletBody() {
    BodyRuntime& rt = runtime();
    // During a step the flush is left out, so a queued body is returned as it stands.
    if (rt.world && rt.queued && !rt.world->stepping) rt.world->flush();  // placed, as callers expect
    return *rt.body;
}

void Rigidbody::fields(FieldVisitor& f) {
    f("mass", mass_, above(0));
    f("drag", drag_, atLeast(0));
    f("angularDrag", angularDrag_, atLeast(0));
    f("useGravity", useGravity_);
    f("isKinematic", isKinematic_);
    f("freezeRotation", freezeRotation_);
    f("automaticCenterOfMass", automaticCenterOfMass_);
    f("centerOfMass", centerOfMass_, finite());
}

std::string Rigidbody::checkFields() const {
    if (automaticCenterOfMass_ && centerOfMass_ != Vec3(0))
        return "field 'centerOfMass': is not used while 'automaticCenterOfMass' is on (turn that off, or leave the point out)";
    return {};
}

// Code that asks for an impossible body is refused and keeps the old value;
// data never gets here broken (its rules are checked at load).
bool Rigidbody::accepts(float v, float min, bool minOpen, const char* what) const {
    // NaN and infinities are refused whatever the minimum. With min 0, a mass of 0 fails because
    // minOpen is set, while a drag of 0 passes.
    if (std::isfinite(v) && (minOpen ? v > min : v >= min)) return true;
    Log::error(cat(componentLabel(*this), ": ", what, " must be ", minOpen ? "above " : "at least ", min, ", got ", v,
                   "; it keeps its value"));
    return false;
}

void Rigidbody::OnValidate() {
    propsChanged();
    if (rt_ && rt_->world && rt_->index != kNone) rt_->world->markBodyDirty(*this);
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::find()) w->s_->addBody(*this);  // inert in an engine without physics
}

void Rigidbody::OnDisable() {
    if (rt_ && rt_->world) rt_->world->removeBody(*this);
}

void Rigidbody::OnDestroy() {
    if (rt_ && rt_->world) rt_->world->forgetBody(*this);
}

void Rigidbody::propsChanged() {
    if (rt_ && rt_->world && rt_->index != kNone) rt_->world->bodyPropsChanged(*this);
}

void Rigidbody::setMass(float m) {
    if (!accepts(m, 0, true, "mass")) return;
    mass_ = m;
    propsChanged();
}

void Rigidbody::setDrag(float d) {
    if (!accepts(d, 0, false, "drag")) return;
    drag_ = d;
    propsChanged();
}

void Rigidbody::setAngularDrag(float d) {
    if (!accepts(d, 0, false, "angularDrag")) return;
    angularDrag_ = d;
    propsChanged();
}

void Rigidbody::setUseGravity(bool g) {
    useGravity_ = g;
    propsChanged();
}

void Rigidbody::setFreezeRotation(bool f) {
    freezeRotation_ = f;
    // Clears the spin in both places, so neither a dynamic nor a kinematic body keeps turning at
    // the old rate.
    if (f && rt_) {
        rt_->body->setAngularVelocity(btVector3(0, 0, 0));
        rt_->kinematicAngular = Vec3(0);
    }
    propsChanged();
}

// A fixed point is returned as set. The computed one is read after flushing a queued body, and is
// zero while there is no runtime.
Vec3 Rigidbody::centerOfMass() const {
    if (!automaticCenterOfMass_) return centerOfMass_;
    if (!rt_) return Vec3(0);
    if (rt_->world && rt_->queued && !rt_->world->stepping) rt_->world->flush();
    return rt_->com;
}

void Rigidbody::setCenterOfMass(const Vec3& c) {
    // A minimum of -INFINITY leaves only the finite check. All three parts pass before anything is
    // stored, so a bad z cannot leave a half-changed point.
    if (!accepts(c.x, -INFINITY, false, "centerOfMass.x") || !accepts(c.y, -INFINITY, false, "centerOfMass.y") ||
        !accepts(c.z, -INFINITY, false, "centerOfMass.z"))
        return;
    centerOfMass_ = c;
    automaticCenterOfMass_ = false;
    if (rt_ && rt_->world && rt_->index != kNone) rt_->world->markBodyDirty(*this);
}

void Rigidbody::setAutomaticCenterOfMass(bool a) {
    automaticCenterOfMass_ = a;
    if (rt_ && rt_->world && rt_->index != kNone) rt_->world->markBodyDirty(*this);
}

void Rigidbody::setIsKinematic(bool k) {
    // Setting true twice would otherwise wipe the velocities written since the body turned
    // kinematic.
    if (isKinematic_ == k) return;
    BodyRuntime& rt = runtime();
    if (k) {
        // It stops; what code writes from here on is what it starts with again.
        rt.kinematicVelocity = Vec3(0);
        rt.kinematicAngular = Vec3(0);
    }
    isKinematic_ = k;
    if (rt.world && rt.index != kNone) {
        rt.world->bodyMotionChanged(*this);
    } else if (!k) {
        // With no world to make the switch, the kept velocities are handed to Bullet here.
        rt.body->setLinearVelocity(toBt(rt.kinematicVelocity));
        rt.body->setAngularVelocity(toBt(rt.kinematicAngular));
    }
}

Vec3 Rigidbody::velocity() const {
    if (!rt_) return Vec3(0);
    if (isKinematic_) return rt_->kinematicVelocity;
    return toVec3(rt_->body->getLinearVelocity());
}

void Rigidbody::setVelocity(const Vec3& v) {
    BodyRuntime& rt = runtime();
    if (isKinematic_) rt.kinematicVelocity = v;
    else rt.body->setLinearVelocity(toBt(v));
}

Vec3 Rigidbody::angularVelocity() const {
    if (!rt_) return Vec3(0);
    if (isKinematic_) return rt_->kinematicAngular;
    return toVec3(rt_->body->getAngularVelocity());
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
    BodyRuntime& rt = runtime();
    if (isKinematic_) rt.kinematicAngular = w;
    else if (!freezeRotation_) rt.body->setAngularVelocity(toBt(w));
}

Vec3 Rigidbody::pointVelocity(const Vec3& worldPoint) const {
    if (!rt_) return Vec3(0);
    const Vec3 com = toVec3(rt_->body->getCenterOfMassPosition());
    // With velocity (1, 0, 0), spin (0, 2, 0) and an offset of (0, 0, 3), the cross product is (6,
    // 0, 0) and the result (7, 0, 0).
    return velocity() + glm::cross(angularVelocity(), worldPoint - com);
}

bool Rigidbody::isInWorld() const { return rt_ && rt_->inWorld; }

void Rigidbody::addForce(const Vec3& force, ForceMode mode) {
    if (!rt_ || !rt_->inWorld || isKinematic_) return;
    btRigidBody& b = *rt_->body;
    switch (mode) {
        case ForceMode::Force: b.applyCentralForce(toBt(force)); break;
        // Bullet divides by the mass, so multiplying first cancels it: 2 m/s² on a mass of 5 is a
        // force of 10.
        case ForceMode::Acceleration: b.applyCentralForce(toBt(force * mass_)); break;
        case ForceMode::Impulse: b.applyCentralImpulse(toBt(force)); break;
        case ForceMode::VelocityChange: b.setLinearVelocity(b.getLinearVelocity() + toBt(force)); break;
    }
}

void Rigidbody::addRelativeForce(const Vec3& localForce, ForceMode mode) {
    if (const Transform* t = transform()) addForce(t->rotation() * localForce, mode);
}

void Rigidbody::addTorque(const Vec3& torque, ForceMode mode) {
    if (!rt_ || !rt_->inWorld || isKinematic_ || freezeRotation_) return;
    btRigidBody& b = *rt_->body;
    switch (mode) {
        case ForceMode::Force: b.applyTorque(toBt(torque)); break;
        case ForceMode::Acceleration: {
            // Torque = inertia × angular acceleration, in the body's own axes.
            const btMatrix3x3& r = b.getWorldTransform().getBasis();
            const btVector3 local = r.transpose() * toBt(torque);
            // With inertia (2, 1, 1) and no rotation, an acceleration of (3, 0, 0) becomes a
            // torque of (6, 0, 0).
            b.applyTorque(r * (b.getLocalInertia() * local));
            break;
        }
        case ForceMode::Impulse: b.applyTorqueImpulse(toBt(torque)); break;
        case ForceMode::VelocityChange: b.setAngularVelocity(b.getAngularVelocity() + toBt(torque)); break;
    }
}

void Rigidbody::addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
    if (!rt_ || !rt_->inWorld || isKinematic_) return;
    btRigidBody& b = *rt_->body;
    // Bullet wants the arm from the centre of mass, not a world point. A force of (0, 10, 0) at
    // arm (1, 0, 0) also adds a torque of (0, 0, 10).
    const btVector3 rel = toBt(worldPoint) - b.getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force: b.applyForce(toBt(force), rel); break;
        case ForceMode::Acceleration: b.applyForce(toBt(force * mass_), rel); break;
        case ForceMode::Impulse: b.applyImpulse(toBt(force), rel); break;
        // Scaling by mass makes the linear velocity change by the given amount; the added spin
        // still depends on the inertia.
        case ForceMode::VelocityChange: b.applyImpulse(toBt(force * mass_), rel); break;
    }
}

// Only records the target, and a later call replaces it. Position and rotation have separate
// flags, so either can be given alone.
void Rigidbody::movePosition(const Vec3& p) {
    BodyRuntime& rt = runtime();
    rt.hasMovePosition = true;
    rt.movePosition = p;
}

void Rigidbody::moveRotation(const Quat& q) {
    BodyRuntime& rt = runtime();
    rt.hasMoveRotation = true;
    rt.moveRotation = glm::normalize(q);
}

}  // namespace cb
