/*
 * Gives a collider its triangles from a shared mesh or from lists held in place, refusing data
 * that has both. In-place lists are turned into a CollisionMesh kept in `inline_`, which
 * describeShape() reuses. Code that changes the lists must reset `inline_`, or the old triangles
 * stay in use.
 */
#include "engine/physics/mesh_collider.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"

namespace cb {

void MeshCollider::fields(FieldVisitor& f) {
    Collider::fields(f);
    f("mesh", mesh_);
    f("vertices", vertices_);
    f("triangles", triangles_);
}

// Builds `inline_` anew even if there is one, so the present lists are what gets checked, and
// describeShape() can then use the result. The walk for a dynamic body starts at the collider's
// own object and goes on up to the root.
std::string MeshCollider::checkFields() const {
    if (mesh_ && (!vertices_.empty() || !triangles_.empty()))
        return "field 'mesh': give either a mesh file or 'vertices' and 'triangles', not both";
    if (!mesh_) {
        std::string why;
        inline_ = CollisionMesh::make(vertices_, triangles_, why);
        if (!inline_) return "field " + why;
    }
    // Bullet cannot move a triangle mesh with a simulated body.
    for (const Transform* t = transform(); t; t = t->parent())
        if (const Rigidbody* rb = t->gameObject()->getComponent<Rigidbody>(); rb && !rb->isKinematic())
            return cat("a mesh collider cannot move with the dynamic Rigidbody of '", t->gameObject()->path(),
                       "' (make the body kinematic, or use boxes, spheres and capsules)");
    return {};
}

void MeshCollider::OnValidate() {
    // Dropped before the base class reports the change, so that a rebuild cannot pick up the old
    // triangles.
    inline_.reset();
    Collider::OnValidate();
}

// `inline_` can stay: it is not used while a mesh is set, and it still matches the lists, which do
// not change here.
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

// Repeats the either-or test of checkFields(), because the setters can change the data after that
// has run.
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
    // Passed on with its signs and not applied to the vertices, so colliders of different scale
    // can share one mesh.
    out.scale = scale;
    out.mesh = std::move(m);
    return true;
}

}  // namespace cb
