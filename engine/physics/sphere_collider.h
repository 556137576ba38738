/*
 * A collider whose shape is one radius, scaled when described; code changes it through setRadius,
 * which reports the change.
 */
#pragma once
#include "engine/physics/collider.h"

namespace cb {

class SphereCollider final : public Collider {
public:
    void fields(FieldVisitor& f) override;
    bool describeShape(const Vec3& scale, ColliderShape& out, std::string& error) const override;

    float radius() const { return radius_; }
    void setRadius(float r);

private:
    float radius_ = 0.5f;
};

}  // namespace cb
