#pragma once
// Results and constants of the physics queries.
#include <cstdint>
#include <limits>

#include "engine/core/math.h"

namespace cb {

class Collider;
class Rigidbody;
class Transform;

// Layer masks: bit n stands for layer n.
inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    float distance = 0;

    Rigidbody* rigidbody() const;
    // The hit body's transform if the collider moves with one, else the collider's.
    Transform* transform() const;
};

}  // namespace cb
