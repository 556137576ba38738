#pragma once
// A triangle mesh, for static scenery (and kinematic bodies). The triangles
// come either from a collision mesh file (`mesh`, checked when the data
// loads) or from `vertices` and `triangles` given in place (checked with the
// rest of the data when it loads).
// Triangles face the side from which their corners run clockwise; rays hit
// front faces only.
#include <memory>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/collision_mesh.h"

namespace cb {

class MeshCollider final : public Collider {
public:
    MeshCollider() = default;

    void fields(FieldVisitor& f) override;
    std::string checkFields() const override;
    void OnValidate() override;
    bool describeShape(const Vec3& scale, ColliderShape& out, std::string& error) const override;

    const std::shared_ptr<CollisionMesh>& mesh() const { return mesh_; }
    void setMesh(std::shared_ptr<CollisionMesh> m);
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }
    void setTriangles(std::vector<Vec3> vertices, std::vector<int> triangles);

private:
    std::shared_ptr<CollisionMesh> mesh_;
    std::vector<Vec3> vertices_;
    std::vector<int> triangles_;
    mutable std::shared_ptr<const CollisionMesh> inline_;  // built from vertices_/triangles_ on first use
};

}  // namespace cb
