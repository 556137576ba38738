#pragma once
// A simulated body. Dynamic bodies move under gravity, forces and contacts,
// and the simulation writes their object's transform after every step; code
// that sets the transform teleports them. Kinematic bodies are moved only by
// code (their transform, or movePosition / moveRotation) and push dynamic
// bodies out of the way. Colliders on the body's object and below it (down
// to the next Rigidbody) move with it.
//
// Deactivating the object takes the body out of the world and activating puts
// it back as it was (velocities included), at the object's current place.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_world.h"

class btRigidBody;

namespace cb {

class Collider;
class PhysicsWorld;
struct BodyRuntime;

enum class ForceMode {
    Force,          // newtons, over the next step
    Acceleration,   // m/s², over the next step, whatever the mass
    Impulse,        // N·s, at once
    VelocityChange  // m/s, at once, whatever the mass
};

class Rigidbody final : public Behaviour {
public:
    Rigidbody();
    ~Rigidbody() override;

    void fields(FieldVisitor& f) override;
    void OnValidate() override;
    std::string checkFields() const override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    float mass() const { return mass_; }
    void setMass(float m);
    // Linear and angular drag per second: each step the velocity is divided by
    // (1 + drag × step).
    float drag() const { return drag_; }
    void setDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool g);
    bool freezeRotation() const { return freezeRotation_; }
    void setFreezeRotation(bool f);
    // In the object's local space. By default it is worked out from the solid
    // colliders (their volume-weighted centre); setting it fixes it there. The
    // Bullet body's frame sits at the centre of mass.
    Vec3 centerOfMass() const;
    void setCenterOfMass(const Vec3& c);
    bool automaticCenterOfMass() const { return automaticCenterOfMass_; }
    void setAutomaticCenterOfMass(bool a);

    // Making a body kinematic stops it: its velocities read zero until code
    // writes them. What code writes while it is kinematic is kept, and the
    // body starts with it when it turns dynamic again.
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool k);

    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const;  // radians per second
    void setAngularVelocity(const Vec3& w);
    // Velocity of a world point moving with the body.
    Vec3 pointVelocity(const Vec3& worldPoint) const;

    // Forces act on dynamic bodies in the world; otherwise they are ignored.
    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(const Vec3& localForce, ForceMode mode = ForceMode::Force);
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);

    // Kinematic bodies: move there during the next step, pushing what is in
    // the way (setting the transform teleports instead).
    void movePosition(const Vec3& p);
    void moveRotation(const Quat& q);

    bool isInWorld() const;

    // The Bullet body, for packages that build on it (the vehicle). It exists
    // from the first call on and stays the same object for the component's
    // life, in and out of the world. Leave its flags, shape and mass to this
    // component.
    btRigidBody& bulletBody();

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorld::State;
    BodyRuntime& runtime();
    void propsChanged();
    bool accepts(float v, float min, bool minOpen, const char* what) const;

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool freezeRotation_ = false;
    bool automaticCenterOfMass_ = true;
    Vec3 centerOfMass_{0, 0, 0};
    std::unique_ptr<BodyRuntime> rt_;
};

}  // namespace cb
