#include "engine/core/bounds.h"

#include <cmath>

#include "engine/core/reflection.h"

namespace cb {

Bounds Bounds::fromMinMax(const Vec3& min, const Vec3& max) { return Bounds{(min + max) * 0.5f, max - min}; }

bool Bounds::contains(const Vec3& p) const {
    const Vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

Bounds Bounds::transformed(const Mat4& m) const {
    // The new half-size is the absolute linear part applied to the old one:
    // the same box the eight corners would give, without transforming them.
    const Vec3 c = Vec3(m * Vec4(center, 1.0f));
    const Vec3 e = extents();
    Vec3 ext{0, 0, 0};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) ext[row] += std::abs(m[col][row]) * std::abs(e[col]);
    return Bounds{c, ext * 2.0f};
}

void Bounds::fields(FieldVisitor& f) {
    f("center", center);
    f("size", size);
}

bool Bounds::intersects(const Bounds& o) const {
    const Vec3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

void Bounds::encapsulate(const Vec3& p) { *this = fromMinMax(glm::min(min(), p), glm::max(max(), p)); }

}  // namespace cb
