#pragma once
// From a scene's objects to its navigation mesh. The runtime (for scenes
// built at load) and tools/nav_bake share this, so a baked file and a mesh
// built at load from the same scene are the same mesh.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/nav/nav_mesh_builder.h"

namespace cb {

class GameObject;
class NavMeshData;
class NavMeshSurface;
class NavMeshWalkable;

struct NavSceneSources {
    NavMeshSurface* surface = nullptr;  // the first one; later ones are listed in `extraSurfaces`
    int extraSurfaces = 0;
    std::vector<NavMeshWalkable*> walkables;
};

// The enabled surfaces and walkables on active objects under `roots`, in
// scene order. `live`: the objects are in a live scene, where objects being
// unloaded already count as inactive; otherwise (a tool's scratch load, never
// woken) their own active flags and enabled flags are read.
NavSceneSources collectNavSources(const std::vector<GameObject*>& roots, bool live);

// World-space triangles of the walkables. A walkable with unusable data is
// left out and its error (naming its object and field) added to `errors`.
NavGeometry collectNavGeometry(const std::vector<NavMeshWalkable*>& walkables, std::vector<std::string>& errors);

// Identifies the geometry and settings a mesh was made from (to 1 mm), so a
// stale baked file can be told from a current one.
std::uint64_t navFingerprint(const NavMeshBuildSettings& settings, const NavGeometry& geometry);

// Builds every tile of the geometry.
std::shared_ptr<NavMeshData> bakeNavMesh(const NavMeshBuildSettings& settings, const NavGeometry& geometry,
                                         std::string& error);

}  // namespace cb
