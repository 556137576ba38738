#pragma once
// The physics facility: a Bullet world stepped by the engine's fixed step
// (0.02 s of scaled time), the contact bookkeeping that turns Bullet's
// manifolds into trigger and collision hooks, and the queries.
//
// Per step: colliders and bodies moved by code are brought up to date, the
// world steps, dynamic bodies write their transforms, then contact hooks run
// (exits first, then enters). Queries see the world as the last step (or
// syncTransforms) left it, plus colliders enabled since.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/system.h"
#include "engine/physics/raycast_hit.h"

class btActionInterface;
class btDiscreteDynamicsWorld;

namespace cb {

class Collider;
class Rigidbody;

class PhysicsWorld final : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;

    static SystemEntry entry();
    // The world of the running engine (it must have one).
    static PhysicsWorld& get();
    static PhysicsWorld* find();

    void fixedStep(float dt) override;

    Vec3 gravity() const;
    void setGravity(const Vec3& g);
    // The collision matrix: layers that ignore each other never touch or
    // trigger. Queries are filtered by their own layer mask instead.
    void ignoreLayerCollision(int a, int b, bool ignore = true);
    bool getIgnoreLayerCollision(int a, int b) const;
    // The objects handed to OnCollisionEnter are always reused; the flag is
    // kept for code that asks for it.
    bool reuseCollisionCallbacks() const;
    void setReuseCollisionCallbacks(bool reuse);

    // First hit along the ray, up to maxDistance (unlimited by default).
    // Rays starting inside a collider do not hit that collider.
    bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                 std::uint32_t layerMask = kAllLayers, bool includeTriggers = true,
                 const Rigidbody* ignore = nullptr);
    // Colliders touching or inside the sphere, in the order they entered the
    // world; fills `out` (cleared first) and returns the count.
    std::size_t overlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out,
                              std::uint32_t layerMask = kAllLayers, bool includeTriggers = true);
    // Brings every collider and body to its transform now rather than at the
    // next step.
    void syncTransforms();

    // Bullet access for packages (the vehicle registers its btRaycastVehicle
    // as an action). Objects added straight to this world, not through
    // components, meet ours by Bullet's own group and mask rules.
    btDiscreteDynamicsWorld& dynamicsWorld();
    void addAction(btActionInterface* action);
    void removeAction(btActionInterface* action);

    // Counts, for tests and tools.
    std::size_t colliderCount() const;
    std::size_t bodyCount() const;
    std::size_t contactCount() const;

    struct State;

private:
    friend class Collider;
    friend class Rigidbody;
    std::unique_ptr<State> s_;
};

}  // namespace cb
