#include "engine/physics/mesh_collider.h"

#include "engine/core/log.h"

namespace cb {

MeshCollider::MeshCollider(const MeshCollider& o)
    : Collider(o), mesh_(o.mesh_), vertices_(o.vertices_), triangles_(o.triangles_), inline_(o.inline_) {}

void MeshCollider::fields(FieldVisitor& f) {
    Collider::fields(f);
    f("mesh", mesh_);
    f("vertices", vertices_);
    f("triangles", triangles_);
}

void MeshCollider::OnValidate() {
    inline_.reset();
    Collider::OnValidate();
}

void MeshCollider::setMesh(std::shared_ptr<CollisionMesh> m) {
    mesh_ = std::move(m);
    shapeChanged();
}

void MeshCollider::setTriangles(std::vector<Vec3> vertices, std::vector<int> triangles) {
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    inline_.reset();
    shapeChanged();
}

bool MeshCollider::describeShape(const Vec3& scale, ColliderShape& out, std::string& error) const {
    std::shared_ptr<const CollisionMesh> m = mesh_;
    if (m && (!vertices_.empty() || !triangles_.empty())) {
        error = "field 'mesh': give either a mesh file or 'vertices' and 'triangles', not both";
        return false;
    }
    if (!m) {
        if (!inline_) {
            std::string why;
            inline_ = CollisionMesh::make(vertices_, triangles_, why);
            if (!inline_) {
                error = "field " + why;
                return false;
            }
        }
        m = inline_;
    }
    if (!std::isfinite(scale.x) || !std::isfinite(scale.y) || !std::isfinite(scale.z)) {
        error = "the object's scale is not finite";
        return false;
    }
    out = {};
    out.kind = ColliderShape::Kind::Mesh;
    out.scale = scale;
    out.mesh = std::move(m);
    return true;
}

}  // namespace cb
