// city_gen: expands the compact city descriptions in data/cities/ into the
// city scenes, their lane and sidewalk graphs, and bakes their navmeshes.
//
//   city_gen --data data                       every city, in place
//   city_gen --data data --city City_2         one city
//   city_gen --data data --out /tmp/x --no-bake   write elsewhere (tests)
//
// The output depends on the description alone, so it is committed and a test
// regenerates it to see that it is current.
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "tools/city_gen/city_files.h"
#include "tools/nav_bake/bake_scene.h"
#include "packages/system_list.h"

namespace {

namespace fs = std::filesystem;

struct Options {
    std::string dataDir = "data";
    std::string out;
    std::vector<std::string> cities;
    bool noBake = false;
};

int run(const Options& o) {
    const std::string outRoot = o.out.empty() ? o.dataDir : o.out;
    std::vector<std::string> cities = o.cities;
    if (cities.empty()) cities = cb::citygen::listCities(o.dataDir);
    if (cities.empty()) {
        std::cerr << "city_gen: no city descriptions in " << o.dataDir << "/cities\n";
        return 2;
    }
    cb::prepareBakeTool();
    cb::EngineConfig cfg;
    cfg.dataDir = o.dataDir;  // materials and other assets come from here
    cfg.headless = true;
    cfg.systems = cb::systemList();  // the surfaces need the navigation system
    cb::Engine engine(cfg);
    for (const std::string& city : cities) {
        std::string error;
        cb::Json scene;
        if (!cb::citygen::writeCity(o.dataDir, outRoot, city, scene, error)) {
            std::cerr << "city_gen: " << error << "\n";
            return 1;
        }
        std::cout << "scenes/" << city << ".json, traffic/" << city << ".lanes.json, traffic/" << city
                  << ".sidewalks.json\n";
        if (o.noBake) continue;
        std::ostringstream err;
        const int status =
            cb::bakeScene(engine, scene, {"scenes/" + city + ".json", "", outRoot, false}, std::cout, err);
        if (!err.str().empty()) std::cerr << "city_gen: " << err.str();
        if (status != 0) return status;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    CLI::App cli{"city_gen: generate the city scenes, lane and sidewalk graphs and navmeshes"};
    cli.add_option("--data", o.dataDir, "data folder (reads cities/<City>.json)")->check(CLI::ExistingDirectory);
    cli.add_option("--out", o.out, "folder to write into (default: the data folder)");
    cli.add_option("--city", o.cities, "city to generate (default: every description)");
    cli.add_flag("--no-bake", o.noBake, "write the scene and graphs only");
    CLI11_PARSE(cli, argc, argv);
    cb::Log::setEcho(true);
    return run(o);
}
