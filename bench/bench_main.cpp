// citybus-bench: frame costs of the engine and its facilities, one line a case:
//   <case> median_us=<n> p99_us=<n> allocs_per_frame=<n>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/core_bench.h"
#include "bench/game_bench.h"
#include "bench/nav/nav_bench.h"
#include "bench/physics/physics_bench.h"
#include "bench/render/render_bench.h"
#include "bench/scene_load_bench.h"

// Suites run in the fixed order below, whatever order --suite gives them in, and a name given
// twice still runs once, because each is merely looked up in the list.
int main(int argc, char** argv) {
    int frames = 600;
    CLI::App cli{"citybus-bench"};
    cli.add_option("--frames", frames, "measured frames per case (at least 600 for figures worth quoting)")
        ->check(CLI::Range(1, 1000000));
    std::vector<std::string> suites{"core", "nav", "physics", "game", "load", "render"};
    // The full list is both the default and the set of names accepted, so it must hold every name
    // tested below.
    cli.add_option("--suite", suites, "suites to run (default: all)")->check(CLI::IsMember(suites));
    bool window = false;
    cli.add_flag("--window", window, "only the windowed renderer cases (needs a display)");
    std::string data = "data";
    cli.add_option("--data", data, "the game's data folder, for the gameplay frame");
    // Returns from main by itself on a bad option or after printing the help.
    CLI11_PARSE(cli, argc, argv);
    // Decided before the suites, so with --window neither --suite nor --data has an effect.
    if (window) return cb::bench::runWindowedRenderBench(frames);
    auto on = [&](const char* s) { return std::find(suites.begin(), suites.end(), s) != suites.end(); };
    if (on("core")) cb::bench::runCoreBench(frames);
    if (on("nav")) cb::bench::runNavBench(frames);
    if (on("physics")) cb::bench::runPhysicsBench(frames);
    if (on("game")) cb::bench::runGameBench(frames);
    if (on("load")) cb::bench::runSceneLoadBench(frames);
    if (on("render")) cb::bench::runRenderBench(frames, data);
    return 0;
}
