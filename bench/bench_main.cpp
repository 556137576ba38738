// citybus-bench: frame costs of the engine and its facilities, one line a case:
//   <case> median_us=<n> p99_us=<n> allocs_per_frame=<n>
#include <CLI/CLI.hpp>

#include "bench/core_bench.h"
#include "bench/nav/nav_bench.h"
#include "bench/physics/physics_bench.h"
#include "bench/scene_load_bench.h"

int main(int argc, char** argv) {
    int frames = 600;
    CLI::App cli{"citybus-bench"};
    cli.add_option("--frames", frames, "measured frames per case (at least 600 for figures worth quoting)")
        ->check(CLI::Range(1, 1000000));
    CLI11_PARSE(cli, argc, argv);
    cb::bench::runCoreBench(frames);
    cb::bench::runNavBench(frames);
    cb::bench::runPhysicsBench(frames);
    cb::bench::runSceneLoadBench(frames);
    return 0;
}
