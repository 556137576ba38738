#pragma once
// Draws a mesh. Its local box comes from a MeshFilter on the same object when
// that names a shape, otherwise from `localBounds`.
#include "engine/render/renderer.h"

namespace cb {

class MeshRenderer : public Renderer {
public:
    Bounds localBounds{{0, 0, 0}, {1, 1, 1}};

    // The local box in use (see above).
    Bounds meshBounds() const;
    bool worldBounds(Bounds& out) const override;
    void fields(FieldVisitor& f) override;
};

}  // namespace cb
