/*
 * Lets game code ask what a ray or a sphere meets, and adjust gravity and layer rules, through
 * static functions whose defaults take in all layers, triggers and, for rays, unlimited distance.
 */
#pragma once
// Game-facing physics calls, forwarding to the running engine's world.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/raycast_hit.h"

namespace cb {

class Collider;

class Physics {
public:
    // Bit n of layerMask admits layer n, so 1u << 3 finds colliders on layer 3 alone.
    static bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                        std::uint32_t layerMask = kAllLayers, bool includeTriggers = true);
    static bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                        std::uint32_t layerMask = kAllLayers, bool includeTriggers = true);
    static std::vector<Collider*> overlapSphere(const Vec3& center, float radius,
                                                std::uint32_t layerMask = kAllLayers, bool includeTriggers = true);
    // Reuses `out`, for callers that query every frame.
    static std::size_t overlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out,
                                     std::uint32_t layerMask = kAllLayers, bool includeTriggers = true);

    static Vec3 gravity();
    static void setGravity(const Vec3& g);
    static void ignoreLayerCollision(int a, int b, bool ignore = true);
    static bool getIgnoreLayerCollision(int a, int b);
    // The world's queries build queued colliders but do not look for moved transforms; call this
    // after moving objects to query them where they now stand.
    static void syncTransforms();
    static bool reuseCollisionCallbacks();
    static void setReuseCollisionCallbacks(bool reuse);
};

}  // namespace cb
