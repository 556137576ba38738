/*
 * Turns the mesh name into a shape and the size into a local box. localBounds asks shape(), which
 * searches the table only when the name has changed since the last call, so `mesh` can be assigned
 * directly with no further notice.
 */
#include "engine/render/mesh_filter.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace cb {
namespace {

struct NamedShape {
    const char* name;
    PrimitiveMesh shape;
};
// Names match exactly, including case. The list is spelled out again in the error text of
// localBounds, so extend both together.
constexpr NamedShape kShapes[] = {{"Cube", PrimitiveMesh::Cube},         {"Plane", PrimitiveMesh::Plane},
                                  {"Cylinder", PrimitiveMesh::Cylinder}, {"Sphere", PrimitiveMesh::Sphere},
                                  {"Quad", PrimitiveMesh::Quad},         {"Capsule", PrimitiveMesh::Capsule}};

}  // namespace

PrimitiveMesh MeshFilter::shape() const {
    if (mesh == shapeOf_) return shape_;  // asked every frame; the name seldom changes
    // The name is remembered even when nothing matches, so an unknown one is not searched for
    // again on each call.
    shapeOf_ = mesh;
    shape_ = PrimitiveMesh::None;
    for (const NamedShape& s : kShapes)
        if (mesh == s.name) shape_ = s.shape;
    return shape_;
}

bool MeshFilter::localBounds(Bounds& out) const {
    const PrimitiveMesh s = shape();
    if (s == PrimitiveMesh::None) {
        if (!mesh.empty() && !reported_) {
            reported_ = true;
            Log::error(cat("MeshFilter on '", gameObject() ? gameObject()->path() : std::string("?"),
                           "': unknown mesh '", mesh, "' (expected Cube, Plane, Cylinder, Sphere, Quad or Capsule)"));
        }
        return false;
    }
    // Flattens a copy, leaving `size` as set: a Plane of size (10, 5, 10) gets the box (10, 0,
    // 10).
    Vec3 box = size;
    if (s == PrimitiveMesh::Plane) box.y = 0;
    if (s == PrimitiveMesh::Quad) box.z = 0;
    out = Bounds{Vec3(0, 0, 0), box};
    return true;
}

void MeshFilter::fields(FieldVisitor& f) {
    f("mesh", mesh);
    f("size", size);
}

}  // namespace cb
