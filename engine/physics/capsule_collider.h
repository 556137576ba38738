#pragma once
#include "engine/physics/collider.h"

namespace cb {

// A cylinder with half-sphere caps; `height` is the whole length, caps
// included, along `direction` (0 X, 1 Y, 2 Z).
class CapsuleCollider final : public Collider {
public:
    void fields(FieldVisitor& f) override;
    bool describeShape(const Vec3& scale, ColliderShape& out, std::string& error) const override;

    float radius() const { return radius_; }
    float height() const { return height_; }
    int direction() const { return direction_; }
    void setRadius(float r);
    void setHeight(float h);
    void setDirection(int d);

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace cb
