/*
 * Registers the render components under their string names and tells the asset system how to read
 * a Material.
 */
#include "engine/render/register_render.h"

#include "engine/core/type_of.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"

namespace cb {

void registerRenderComponents() {
    // Not creatable itself; registered so that references may name it.
    registerComponent<Renderer>("Renderer");
    registerLookComponent<MeshRenderer>("MeshRenderer");
    registerLookComponent<MeshFilter>("MeshFilter");
    registerLookComponent<LineRenderer>("LineRenderer");
    registerComponent<Camera>("Camera");
    // Material is an asset, not a component, so it registers a loader function, which takes a path
    // relative to the data folder.
    setAssetLoader<Material>(&Material::loadFile);
}

}  // namespace cb
