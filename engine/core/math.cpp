/*
 * Converts between Euler degrees and quaternions, and moves rotations or positions toward a target
 * by a bounded step.
 */
#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace cb {

Quat eulerDegrees(const Vec3& d) {
    const Vec3 r = glm::radians(d);
    const Quat qx = glm::angleAxis(r.x, kRight);
    const Quat qy = glm::angleAxis(r.y, kUp);
    const Quat qz = glm::angleAxis(r.z, kForward);
    return glm::normalize(qy * qx * qz);
}

Vec3 toEulerDegrees(const Quat& qIn) {
    // Inverse of eulerDegrees (Y * X * Z order).
    const Quat q = glm::normalize(qIn);
    const glm::mat3 m = glm::mat3_cast(q);
    // m = Ry * Rx * Rz; column-major: m[col][row]
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near x = ±90 degrees, Y and Z turn about the same axis, so z is fixed at 0 and y takes
        // the whole turn.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    Vec3 deg = glm::degrees(Vec3{x, y, z});
    for (int i = 0; i < 3; ++i) {
        // Wraps into [0, 360): -90 becomes 270. The next check catches a tiny negative that rounds
        // up to exactly 360.
        if (deg[i] < 0) deg[i] += 360.0f;
        if (deg[i] >= 360.0f) deg[i] -= 360.0f;
    }
    return deg;
}

float angleBetween(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, hence abs.
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    // Angles below roughly 0.16 degrees read as 0, which makes rotateTowards finish exactly on its
    // target.
    return d > 1.0f - 1e-6f ? 0.0f : glm::degrees(2.0f * std::acos(d));
}

Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    const float angle = angleBetween(from, to);
    if (angle <= 0.0f) return to;
    const float t = std::min(1.0f, maxDegrees / angle);
    return glm::slerp(from, to, t);
}

Vec3 moveTowards(const Vec3& from, const Vec3& to, float maxDistance) {
    const Vec3 d = to - from;
    const float len = glm::length(d);
    if (len <= maxDistance || len == 0.0f) return to;
    return from + d / len * maxDistance;
}

}  // namespace cb
