/*
 * A static front for the physics world: each call fetches the world with PhysicsWorld::get() and
 * hands its arguments on unchanged. Nothing is stored here, so gravity, layer rules and the
 * callback setting are read from and written to the world that get() returns at that moment.
 */
#include "engine/physics/physics.h"

#include "engine/physics/physics_world.h"

namespace cb {

bool Physics::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, std::uint32_t layerMask,
                      bool includeTriggers) {
    // The world's raycast takes a hit to fill in; this overload gives it a local one and returns
    // only whether something was hit.
    RaycastHit hit;
    return PhysicsWorld::get().raycast(origin, direction, hit, maxDistance, layerMask, includeTriggers);
}

bool Physics::raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask, bool includeTriggers) {
    return PhysicsWorld::get().raycast(origin, direction, hit, maxDistance, layerMask, includeTriggers);
}

std::vector<Collider*> Physics::overlapSphere(const Vec3& center, float radius, std::uint32_t layerMask,
                                              bool includeTriggers) {
    // Makes a new list for each call. Code that asks often can hand its own vector to the overload
    // below, which returns the world's count.
    std::vector<Collider*> out;
    PhysicsWorld::get().overlapSphere(center, radius, out, layerMask, includeTriggers);
    return out;
}

std::size_t Physics::overlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out,
                                   std::uint32_t layerMask, bool includeTriggers) {
    return PhysicsWorld::get().overlapSphere(center, radius, out, layerMask, includeTriggers);
}

Vec3 Physics::gravity() { return PhysicsWorld::get().gravity(); }
void Physics::setGravity(const Vec3& g) { PhysicsWorld::get().setGravity(g); }
void Physics::ignoreLayerCollision(int a, int b, bool ignore) { PhysicsWorld::get().ignoreLayerCollision(a, b, ignore); }
bool Physics::getIgnoreLayerCollision(int a, int b) { return PhysicsWorld::get().getIgnoreLayerCollision(a, b); }
void Physics::syncTransforms() { PhysicsWorld::get().syncTransforms(); }
bool Physics::reuseCollisionCallbacks() { return PhysicsWorld::get().reuseCollisionCallbacks(); }
void Physics::setReuseCollisionCallbacks(bool reuse) { PhysicsWorld::get().setReuseCollisionCallbacks(reuse); }

}  // namespace cb
