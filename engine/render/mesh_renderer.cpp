#include "engine/render/mesh_renderer.h"

#include "engine/core/game_object.h"
#include "engine/render/mesh_filter.h"

namespace cb {

Bounds MeshRenderer::meshBounds() const {
    Bounds b;
    if (const MeshFilter* mf = getComponent<MeshFilter>(); mf && mf->localBounds(b)) return b;
    return localBounds;
}

bool MeshRenderer::worldBounds(Bounds& out) const {
    out = meshBounds().transformed(transform()->localToWorld());
    return true;
}

void MeshRenderer::fields(FieldVisitor& f) {
    Renderer::fields(f);
    f("localBounds", localBounds);
}

}  // namespace cb
