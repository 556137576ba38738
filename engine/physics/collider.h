#pragma once
// Base of the collider kinds. A collider takes part in the physics world
// while it is enabled on an active object. It moves with the nearest enabled
// Rigidbody on its object or above it; without one it is static (code may
// still move it, the world follows).
//
// Contacts: OnTriggerEnter / OnTriggerExit (a trigger on either side) and
// OnCollisionEnter (two solid colliders, one of them on a dynamic body) reach
// every behaviour on the collider's object and, when the collider moves with
// a body on another object, on the body's object too — on both sides. A
// contact needs a Rigidbody on at least one side, so two triggers without
// bodies never meet. Every enter is followed by exactly one exit, also when a
// side is disabled, deactivated or destroyed (the exit then comes at once;
// during the step's hooks, once both sides have heard of the enter being told).
//
// Layers: triggers and static colliders meet others by their own object's
// layer; the solid colliders of a body together by the body object's layer.
// Queries go by each collider's own layer.
//
// Changing a collider (trigger flag, size, layer, scale, its body) rebuilds it
// without ending its contacts: they carry on, or end and begin anew (a trigger
// that turns solid exits and then collides), at the next step.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_world.h"
#include "engine/core/bounds.h"

namespace cb {

class CollisionMesh;
class PhysicsWorld;
class Rigidbody;
struct ColliderRuntime;

// A collider's shape in world units (its object's scale applied).
struct ColliderShape {
    enum class Kind : std::uint8_t { Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::Box;
    Vec3 halfExtents{0.5f, 0.5f, 0.5f};  // box
    float radius = 0.5f;                  // sphere, capsule
    float halfHeight = 0;                 // capsule: half the distance between the cap centres
    int axis = 1;                         // capsule: 0 X, 1 Y, 2 Z
    Vec3 scale{1, 1, 1};                  // mesh
    std::shared_ptr<const CollisionMesh> mesh;
};

class Collider : public Behaviour {
public:
    Collider();
    ~Collider() override;

    void fields(FieldVisitor& f) override;
    void OnValidate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool t);
    const Vec3& center() const { return center_; }
    void setCenter(const Vec3& c);

    // The body this collider moves with; null for a static collider or one
    // that is not in the world.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the collider, from its object's transform.
    Bounds bounds() const;
    const std::string& tag() const;
    bool compareTag(std::string_view t) const;
    // Taking part in the simulation (enabled, active, and its data is sound).
    bool isInWorld() const;

    // The shape for an object of world scale `scale`; false, with the reason
    // naming the field, when the data cannot make one.
    virtual bool describeShape(const Vec3& scale, ColliderShape& out, std::string& error) const = 0;

protected:
    // Subclasses call this when a field of the shape changed.
    void shapeChanged();

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorld::State;
    ColliderRuntime& runtime();

    bool isTrigger_ = false;
    Vec3 center_{0, 0, 0};
    std::unique_ptr<ColliderRuntime> rt_;  // Bullet side, made with the collider
};

}  // namespace cb
