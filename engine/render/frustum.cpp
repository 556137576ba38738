#include "engine/render/frustum.h"

#include <cmath>

namespace cb {
namespace {
// Rounding slack in world units: a box that exactly touches a plane counts
// as inside whatever the float error of the plane extraction.
constexpr float kTouch = 1e-4f;
}  // namespace

Frustum Frustum::fromMatrix(const Mat4& m) {
    // Rows of the matrix (GLM stores columns).
    Vec4 r[4];
    for (int i = 0; i < 4; ++i) r[i] = Vec4(m[0][i], m[1][i], m[2][i], m[3][i]);
    Frustum f;
    f.planes[0] = r[3] + r[0];
    f.planes[1] = r[3] - r[0];
    f.planes[2] = r[3] + r[1];
    f.planes[3] = r[3] - r[1];
    f.planes[4] = r[3] + r[2];
    f.planes[5] = r[3] - r[2];
    for (Vec4& p : f.planes) {
        const float len = glm::length(Vec3(p));
        if (len > 0) p /= len;
    }
    return f;
}

bool Frustum::contains(const Vec3& p) const {
    for (const Vec4& pl : planes)
        if (glm::dot(Vec3(pl), p) + pl.w < -kTouch) return false;
    return true;
}

bool Frustum::intersects(const Bounds& b) const {
    const Vec3 c = b.center;
    const Vec3 e = glm::abs(b.extents());
    for (const Vec4& pl : planes) {
        const Vec3 n(pl);
        // Distance of the box's farthest corner along the plane normal.
        const float reach = std::abs(n.x) * e.x + std::abs(n.y) * e.y + std::abs(n.z) * e.z;
        if (glm::dot(n, c) + pl.w + reach < -kTouch) return false;
    }
    return true;
}

}  // namespace cb
