/*
 * Finds the box a mesh renderer occupies, locally and in the world, and remembers both the
 * MeshFilter and the world box between calls.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/game_object.h"
#include "engine/render/mesh_filter.h"

namespace cb {

const MeshFilter* MeshRenderer::filter() const {
    FilterLookup& f = filter_;
    const std::size_t count = gameObject()->components().size();
    // Looks again when the component count changes, or when a filter found earlier has since gone,
    // which an unchanged count would hide.
    if (f.components != count || (f.filter.wasAssigned() && !f.filter)) {
        f.filter = getComponent<MeshFilter>();
        f.components = count;
    }
    return f.filter.get();
}

Bounds MeshRenderer::meshBounds() const {
    Bounds b;
    if (const MeshFilter* mf = filter(); mf && mf->localBounds(b)) return b;
    return localBounds;
}

bool MeshRenderer::worldBounds(Bounds& out) const {
    Cache& c = cache_;
    const Bounds local = meshBounds();
    const bool sameLocal = c.local.center == local.center && c.local.size == local.size;
    // The test is >= because a transform may move again in the epoch the box was made in: made in
    // 7, moved in 7, it must be rebuilt.
    if (!c.valid || !sameLocal || transform()->changedIn() >= c.epoch) {
        c.world = local.transformed(transform()->localToWorld());
        c.local = local;
        c.epoch = Transform::changeEpoch();
        c.valid = true;
    }
    out = c.world;
    return true;
}

void MeshRenderer::fields(FieldVisitor& f) {
    Renderer::fields(f);
    f("localBounds", localBounds);
    f("castShadows", castShadows);
}

}  // namespace cb
