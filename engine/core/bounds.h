#pragma once
// An axis-aligned box in world or local space, given by centre and size.
#include "engine/core/math.h"

namespace cb {

class FieldVisitor;

struct Bounds {
    Vec3 center{0, 0, 0};
    Vec3 size{0, 0, 0};

    Vec3 extents() const { return size * 0.5f; }
    Vec3 min() const { return center - extents(); }
    Vec3 max() const { return center + extents(); }
    static Bounds fromMinMax(const Vec3& min, const Vec3& max);
    bool contains(const Vec3& p) const;
    bool intersects(const Bounds& o) const;
    // Grows the box to hold `p`.
    void encapsulate(const Vec3& p);
    // The smallest box holding this box after `m` (rotation, scale, translation).
    Bounds transformed(const Mat4& m) const;
    void fields(FieldVisitor& f);
};

}  // namespace cb
