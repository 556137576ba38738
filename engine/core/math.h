#pragma once
// Vector types and the few conversions the game needs beyond GLM.
#define GLM_FORCE_SILENT_WARNINGS
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace cb {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
};

inline constexpr float kPi = 3.14159265358979f;
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};

// Rotations are authored as Euler angles in degrees, applied about Z, then X,
// then Y (yaw last), the order the level data was made with.
Quat eulerDegrees(const Vec3& degrees);
Vec3 toEulerDegrees(const Quat& q);
// Angle in degrees between two rotations (0 when equal).
float angleBetween(const Quat& a, const Quat& b);
// Turns `from` toward `to` by at most maxDegrees.
Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);
// Moves `from` toward `to` by at most maxDistance.
Vec3 moveTowards(const Vec3& from, const Vec3& to, float maxDistance);
// On the ground plane: the height dropped.
inline Vec3 flat(const Vec3& v) { return {v.x, 0, v.z}; }
// Upright, turned about the vertical to face `dir` as seen from above.
inline Quat uprightFacing(const Vec3& dir) { return glm::angleAxis(std::atan2(dir.x, dir.z), kUp); }
// No NaN or infinity in any component.
inline bool isFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace cb
