/*
 * A box collider whose full edge lengths are scaled by its object and halved when its shape is
 * described.
 */
#pragma once
#include "engine/physics/collider.h"

namespace cb {

class BoxCollider final : public Collider {
public:
    void fields(FieldVisitor& f) override;
    bool describeShape(const Vec3& scale, ColliderShape& out, std::string& error) const override;

    const Vec3& size() const { return size_; }
    void setSize(const Vec3& s);

private:
    Vec3 size_{1, 1, 1};
};

}  // namespace cb
