#pragma once
// A half-line from `origin` along the unit vector `direction`.
#include "engine/core/math.h"

namespace cb {

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};
    Vec3 getPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace cb
