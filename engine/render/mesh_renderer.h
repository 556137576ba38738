#pragma once
// Draws a mesh. Its local box comes from a MeshFilter on the same object when
// that names a shape, otherwise from `localBounds`.
#include <cstdint>

#include "engine/core/object.h"
#include "engine/render/renderer.h"

namespace cb {

class MeshFilter;

class MeshRenderer : public Renderer {
public:
    Bounds localBounds{{0, 0, 0}, {1, 1, 1}};
    // Off for what only receives shadows (ground, roads, water): nothing lies
    // below them to shade, and the shadow map is spared their area.
    bool castShadows = true;

    // The local box in use (see above).
    Bounds meshBounds() const;
    // Kept between calls and made again only when the transform (or one above
    // it) moved or the local box changed: most of a city stands still.
    bool worldBounds(Bounds& out) const override;
    void fields(FieldVisitor& f) override;

private:
    const MeshFilter* filter() const;
    struct Cache {
        bool valid = false;
        std::uint32_t epoch = 0;  // the transforms' change epoch it was made in
        Bounds local, world;
    };
    mutable Cache cache_;
    // The MeshFilter beside it, looked for again when the object's components change.
    struct FilterLookup {
        Ref<MeshFilter> filter;
        std::size_t components = 0;
    };
    mutable FilterLookup filter_;
};

}  // namespace cb
