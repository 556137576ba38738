#include "engine/physics/box_collider.h"

#include <cmath>

#include "engine/core/log.h"

namespace cb {

namespace {
// Bullet cannot make a box thinner than this; flat boxes (planes of road) get it.
constexpr float kMinHalfExtent = 1e-4f;
}  // namespace

void BoxCollider::fields(FieldVisitor& f) {
    Collider::fields(f);
    f("size", size_, atLeast(0));
}

void BoxCollider::setSize(const Vec3& s) {
    size_ = s;
    shapeChanged();
}

bool BoxCollider::describeShape(const Vec3& scale, ColliderShape& out, std::string& error) const {
    const Vec3 h = glm::abs(size_ * scale) * 0.5f;
    if (!std::isfinite(h.x) || !std::isfinite(h.y) || !std::isfinite(h.z) || !std::isfinite(center().x) ||
        !std::isfinite(center().y) || !std::isfinite(center().z)) {
        error = "field 'size': the box must have a finite size and centre";
        return false;
    }
    out = {};
    out.kind = ColliderShape::Kind::Box;
    out.halfExtents = glm::max(h, Vec3(kMinHalfExtent));
    return true;
}

}  // namespace cb
