/*
 * Turns a capsule's radius, height and direction into a shape in world units. The setters store
 * what they are given and report it through shapeChanged(); the values are checked in
 * describeShape(), when the shape is wanted.
 */
#include "engine/physics/capsule_collider.h"

#include <cmath>

#include "engine/core/log.h"

namespace cb {

namespace {
const char* const kAxes[] = {"X", "Y", "Z"};
}  // namespace

void CapsuleCollider::fields(FieldVisitor& f) {
    Collider::fields(f);
    f("radius", radius_, atLeast(0));
    f("height", height_, atLeast(0));
    f("direction", direction_, names(kAxes));
}

void CapsuleCollider::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
    height_ = h;
    shapeChanged();
}

void CapsuleCollider::setDirection(int d) {
    direction_ = d;
    shapeChanged();
}

bool CapsuleCollider::describeShape(const Vec3& scale, ColliderShape& out, std::string& error) const {
    if (direction_ < 0 || direction_ > 2) {
        error = cat("field 'direction': must be 0 (X), 1 (Y) or 2 (Z), got ", direction_);
        return false;
    }
    const Vec3 s = glm::abs(scale);
    const int a = direction_;
    const float along = s[a];
    // The caps stay round under uneven scale, so the larger cross scale wins. With direction 1,
    // scale (2, 3, 1), radius 0.5 and height 2, the radius becomes 0.5 * 2 = 1, the length 2 * 3 =
    // 6 and halfHeight 6 / 2 - 1 = 2.
    const float across = std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
    const float r = std::fabs(radius_) * across;
    const float h = std::fabs(height_) * along;
    if (!std::isfinite(r) || !std::isfinite(h)) {
        error = "fields 'radius' and 'height': must be finite numbers";
        return false;
    }
    out = {};
    out.kind = ColliderShape::Kind::Capsule;
    out.axis = a;
    out.radius = std::max(r, 1e-4f);
    // A capsule shorter than its two caps is a sphere.
    out.halfHeight = std::max(0.0f, h * 0.5f - out.radius);
    return true;
}

}  // namespace cb
