/*
 * Turns the radius and the object's scale into a sphere description, using the largest axis
 * because a sphere cannot stretch.
 */
#include "engine/physics/sphere_collider.h"

#include <cmath>

#include "engine/core/log.h"

namespace cb {

void SphereCollider::fields(FieldVisitor& f) {
    Collider::fields(f);
    f("radius", radius_, atLeast(0));
}

void SphereCollider::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}

bool SphereCollider::describeShape(const Vec3& scale, ColliderShape& out, std::string& error) const {
    const Vec3 s = glm::abs(scale);
    const float r = std::fabs(radius_) * std::max({s.x, s.y, s.z});
    if (!std::isfinite(r)) {
        error = cat("field 'radius': must be a finite number, got ", radius_);
        return false;
    }
    out = {};
    out.kind = ColliderShape::Kind::Sphere;
    // Keeps a zero radius or scale from giving an empty sphere.
    out.radius = std::max(r, 1e-4f);
    return true;
}

}  // namespace cb
