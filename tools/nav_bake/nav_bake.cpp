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
#include <nlohmann/json.hpp>

#include <iostream>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/json_file.h"
#include "engine/core/log.h"
#include "tools/nav_bake/bake_scene.h"
#include "packages/system_list.h"

namespace {

struct Options {
    std::string dataDir = "data";
    std::string scene;
    std::string out;
    bool check = false;
};

int run(const Options& o) {
    cb::prepareBakeTool();
    cb::EngineConfig cfg;
    cfg.dataDir = o.dataDir;
    cfg.headless = true;
    cfg.systems = cb::systemList();  // the surfaces need the navigation system
    cb::Engine engine(cfg);

    if (!engine.sceneExists(o.scene)) {
        std::cerr << "nav_bake: no scene '" << o.scene << "' in " << o.dataDir << "\n";
        return 2;
    }
    const std::string label = "scenes/" + o.scene + ".json";
    cb::Json doc;
    std::string parseError;
    if (!cb::readJsonFile(engine.scenePath(o.scene), label, doc, parseError)) {
        std::cerr << "nav_bake: " << parseError << "\n";
        return 2;
    }
    std::ostringstream err;
    const int status = cb::bakeScene(engine, doc, {label, o.out, o.dataDir, o.check}, std::cout, err);
    std::istringstream lines(err.str());
    for (std::string line; std::getline(lines, line);) std::cerr << "nav_bake: " << line << "\n";
    return status;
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
