/*
 * Builds a scene description into temporary objects, gathers the walkable geometry and surface
 * settings from them, and either writes a baked navigation mesh or compares the existing file with
 * them. prepareBakeTool has to run first, as the scene's components and its mesh reference are
 * resolved while building. Both modes share the same path up to the target file, so a check judges
 * exactly the input a bake would use.
 */
#include "tools/nav_bake/bake_scene.h"

#include <filesystem>
#include <iostream>

#include "engine/core/data_paths.h"
#include "engine/core/engine.h"
#include "engine/core/scene_builder.h"
#include "engine/nav/nav_mesh_bake.h"
#include "engine/nav/nav_mesh_data.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/register_engine_components.h"
#include "game/register_game_components.h"
#include "packages/register_package_components.h"

namespace cb {

namespace fs = std::filesystem;

void prepareBakeTool() {
    // Every layer's components, so any scene loads; the tools sit beside the
    // executable, not on it.
    registerEngineComponents();
    registerPackageComponents();
    registerGameComponents();
    // The file being re-baked may be missing, stale or broken; the scene must
    // load anyway (--check reads the file again on its own).
    setAssetLoader<NavMeshData>([](const std::string& path, std::string&) {
        std::string err;
        auto data = loadNavMeshDataAsset(path, err);
        // An empty mesh stands in for a failed load and the error text is dropped, because
        // bakeScene needs a non-null navMeshData to take the target path from.
        return data ? data : std::make_shared<NavMeshData>();
    });
}

int bakeScene(Engine& engine, const Json& doc, const BakeRequest& req, std::ostream& out, std::ostream& err) {
    Scene scratch;
    scratch.name = req.sceneLabel;
    SceneBuilder builder(engine, req.sceneLabel);
    std::vector<GameObject*> roots;
    if (!builder.build(doc, &scratch, roots)) {
        err << builder.error() << "\n";
        return 2;
    }
    // Deletes the roots on each return below. It is declared after scratch and builder, so the
    // objects go before those two do.
    struct Free {
        std::vector<GameObject*>& r;
        ~Free() {
            for (GameObject* g : r) delete g;
        }
    } freeRoots{roots};

    const NavSceneSources src = collectNavSources(roots, false);
    if (src.extraSurfaces > 0)
        err << "warning: " << src.extraSurfaces + 1 << " NavMeshSurface components, the first is used\n";
    std::vector<std::string> errors;
    const NavGeometry geometry = collectNavGeometry(src.walkables, errors);
    // Every geometry error is printed before giving up, so one run shows them all.
    for (const std::string& e : errors) err << req.sceneLabel << ": " << e << "\n";
    if (!errors.empty()) return 1;
    if (src.walkables.empty()) {
        err << req.sceneLabel << " has no NavMeshWalkable geometry\n";
        return 1;
    }
    const NavMeshBuildSettings settings = src.surface ? src.surface->settings() : NavMeshBuildSettings{};

    std::string target = req.target;
    // An explicit target wins; the surface's path is only the fallback.
    if (target.empty() && src.surface && src.surface->navMeshData) target = src.surface->navMeshData->path;
    if (target.empty()) {
        err << "give --out, or a NavMeshSurface with navMeshData, to say where the mesh goes\n";
        return 2;
    }
    // Has to come before the join below, since fs::path drops outRoot when the right-hand side is
    // absolute.
    if (!isSafeDataPath(target)) {
        err << "'" << target << "' is not a plain path inside the data folder\n";
        return 2;
    }
    const std::string file = (fs::path(req.outRoot) / target).string();

    if (req.check) {
        std::string why;
        // Reads the file directly, not through the lenient loader, so a missing or broken one
        // gives status 1 with its reason.
        auto existing = NavMeshData::readFile(file, why);
        if (!existing) {
            out << target << ": " << why << "\n";
            return 1;
        }
        // The fingerprint covers settings and geometry, so a change in either shows up without
        // baking.
        const bool current = existing->fingerprint == navFingerprint(settings, geometry);
        out << target << (current ? " is current\n" : " is stale: bake it again\n");
        return current ? 0 : 1;
    }

    std::string why;
    auto data = bakeNavMesh(settings, geometry, why);
    if (!data) {
        err << why << "\n";
        return 1;
    }
    std::error_code ec;
    // The result in ec is not looked at: without the folder, writeFile fails and reports it.
    fs::create_directories(fs::path(file).parent_path(), ec);
    if (!data->writeFile(file, why)) {
        err << why << "\n";
        return 1;
    }
    std::size_t polys = 0;
    for (const auto& t : data->tiles) polys += static_cast<std::size_t>(t.polygons);
    out << target << ": " << data->tiles.size() << " tiles, " << polys << " polygons, " << fs::file_size(file)
        << " bytes\n";
    return 0;
}

}  // namespace cb
