#pragma once
// The six planes of a camera's view volume, for culling boxes.
#include "engine/core/math.h"
#include "engine/core/bounds.h"

namespace cb {

struct Frustum {
    // Left, right, bottom, top, near, far; a point p is inside a plane when
    // dot(xyz, p) + w >= 0. Normals are unit length.
    Vec4 planes[6];

    // From a projection × view matrix whose clip depth runs from -1 to 1.
    static Frustum fromMatrix(const Mat4& viewProjection);
    bool contains(const Vec3& p) const;
    // True when any part of the box is inside or on the boundary. Like every
    // plane test it may say true for a box just outside a corner: callers that
    // recycle unseen objects only ever err on the side of "seen".
    bool intersects(const Bounds& b) const;
};

}  // namespace cb
