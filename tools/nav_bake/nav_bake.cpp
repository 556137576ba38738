// nav_bake: builds the navigation mesh of a scene from its NavMeshWalkable
// geometry and writes it where the scene's NavMeshSurface looks for it
// (its `navMeshData` path), or to --out. With --check it only says whether
// the file on disk is current.
//
//   nav_bake --data data --scene City_1
//   nav_bake --data data --scene City_1 --check
//
// The scene is built but never woken: no game code runs while baking.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>

#include "engine/core/data_paths.h"
#include "engine/core/engine.h"
#include "engine/core/json_file.h"
#include "engine/core/log.h"
#include "engine/core/scene_builder.h"
#include "engine/nav/nav_mesh_bake.h"
#include "engine/nav/nav_mesh_data.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/register_engine_components.h"
#include "game/register_game_components.h"
#include "packages/register_package_components.h"
#include "packages/system_list.h"

namespace {

namespace fs = std::filesystem;

struct Options {
    std::string dataDir = "data";
    std::string scene;
    std::string out;
    bool check = false;
};

int run(const Options& o) {
    // Every layer's components, so any scene loads; the tool sits beside the
    // executable, not on it.
    cb::registerEngineComponents();
    cb::registerPackageComponents();
    cb::registerGameComponents();
    // The file being re-baked may be missing, stale or broken; the scene must
    // load anyway (--check reads the file again on its own).
    cb::setAssetLoader<cb::NavMeshData>([](const std::string& path, std::string&) {
        std::string err;
        auto data = cb::loadNavMeshDataAsset(path, err);
        return data ? data : std::make_shared<cb::NavMeshData>();
    });

    cb::EngineConfig cfg;
    cfg.dataDir = o.dataDir;
    cfg.headless = true;
    cfg.systems = cb::systemList();
    cb::Engine engine(cfg);

    if (!engine.sceneExists(o.scene)) {
        std::cerr << "nav_bake: no scene '" << o.scene << "' in " << o.dataDir << "\n";
        return 2;
    }
    cb::Json doc;
    std::string parseError;
    if (!cb::readJsonFile(engine.scenePath(o.scene), "scenes/" + o.scene + ".json", doc, parseError)) {
        std::cerr << "nav_bake: " << parseError << "\n";
        return 2;
    }
    cb::Scene scratch;
    scratch.name = o.scene;
    cb::SceneBuilder builder(engine, "scenes/" + o.scene + ".json");
    std::vector<cb::GameObject*> roots;
    if (!builder.build(doc, &scratch, roots)) {
        std::cerr << "nav_bake: " << builder.error() << "\n";
        return 2;
    }
    struct Free {
        std::vector<cb::GameObject*>& r;
        ~Free() {
            for (cb::GameObject* g : r) delete g;
        }
    } freeRoots{roots};

    const cb::NavSceneSources src = cb::collectNavSources(roots, false);
    if (src.extraSurfaces > 0)
        std::cerr << "nav_bake: warning: " << src.extraSurfaces + 1 << " NavMeshSurface components, the first is used\n";
    std::vector<std::string> errors;
    const cb::NavGeometry geometry = cb::collectNavGeometry(src.walkables, errors);
    for (const std::string& e : errors) std::cerr << "nav_bake: scenes/" << o.scene << ".json: " << e << "\n";
    if (!errors.empty()) return 1;
    if (src.walkables.empty()) {
        std::cerr << "nav_bake: scene '" << o.scene << "' has no NavMeshWalkable geometry\n";
        return 1;
    }
    const cb::NavMeshBuildSettings settings = src.surface ? src.surface->settings() : cb::NavMeshBuildSettings{};

    std::string target = o.out;
    if (target.empty() && src.surface && src.surface->navMeshData) target = src.surface->navMeshData->path;
    if (target.empty()) {
        std::cerr << "nav_bake: give --out, or a NavMeshSurface with navMeshData, to say where the mesh goes\n";
        return 2;
    }
    if (!cb::isSafeDataPath(target)) {
        std::cerr << "nav_bake: '" << target << "' is not a plain path inside the data folder\n";
        return 2;
    }
    const std::string file = (fs::path(o.dataDir) / target).string();

    if (o.check) {
        std::string err;
        auto existing = cb::NavMeshData::readFile(file, err);
        if (!existing) {
            std::cout << target << ": " << err << "\n";
            return 1;
        }
        const bool current = existing->fingerprint == cb::navFingerprint(settings, geometry);
        std::cout << target << (current ? " is current\n" : " is stale: bake it again\n");
        return current ? 0 : 1;
    }

    std::string err;
    auto data = cb::bakeNavMesh(settings, geometry, err);
    if (!data) {
        std::cerr << "nav_bake: " << err << "\n";
        return 1;
    }
    if (!data->writeFile(file, err)) {
        std::cerr << "nav_bake: " << err << "\n";
        return 1;
    }
    std::size_t polys = 0;
    for (const auto& t : data->tiles) polys += static_cast<std::size_t>(t.polygons);
    std::cout << target << ": " << data->tiles.size() << " tiles, " << polys << " polygons, "
              << fs::file_size(file) << " bytes\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    CLI::App cli{"nav_bake: bake a scene's navigation mesh into the data folder"};
    cli.add_option("--data", o.dataDir, "data folder")->check(CLI::ExistingDirectory);
    cli.add_option("--scene", o.scene, "scene name (data/scenes/<name>.json)")->required();
    cli.add_option("--out", o.out, "where to write, relative to the data folder (default: the surface's navMeshData)");
    cli.add_flag("--check", o.check, "only report whether the baked file is current (exit 1 if not)");
    CLI11_PARSE(cli, argc, argv);
    cb::Log::setEcho(true);
    return run(o);
}
