#pragma once
// Names the primitive shape a MeshRenderer draws and its size; gives the
// renderer its local bounds.
#include <string>

#include "engine/core/component.h"
#include "engine/core/bounds.h"

namespace cb {

enum class PrimitiveMesh { None, Cube, Plane, Cylinder, Sphere, Quad, Capsule };

class MeshFilter : public Component {
public:
    // "Cube", "Plane", "Cylinder", "Sphere", "Quad", "Capsule", or empty for none.
    std::string mesh;
    // The shape's box in local units, centred on the object: a Plane is flat
    // (size.y unused) and a Quad faces along z (size.z unused).
    Vec3 size{1, 1, 1};

    PrimitiveMesh shape() const;
    // The shape's local box; false when there is no (known) mesh. An unknown
    // name is reported once, naming the object.
    bool localBounds(Bounds& out) const;

    void fields(FieldVisitor& f) override;

private:
    mutable bool reported_ = false;
    mutable std::string shapeOf_;                        // the name shape_ was found for
    mutable PrimitiveMesh shape_ = PrimitiveMesh::None;
};

}  // namespace cb
