// citybus: the game. With no flags it opens a window; --headless runs it without
// one at a fixed frame time; --scenario runs a scripted check.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>

#include "app/game_boot.h"
#include "app/game_steps.h"
#include "app/scenario_runner.h"
#include "app/window_loop.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "packages/system_list.h"

namespace {

struct Options {
    bool headless = false;
    std::string scenario;
    std::string saveDir;
    std::string dataDir;
    std::uint64_t seed = 1;
    double dt = 1.0 / 60.0;
    double seconds = 30.0;
    std::string startScene = "Start";
    bool quiet = false;
    bool freshSave = false;
    bool checkData = false;
};

// Removes only the store's own files, whatever folder was named.
void clearSave(const std::string& dir) {
    std::error_code ec;
    for (const char* f : {"save.db", "save.db-wal", "save.db-shm"}) std::filesystem::remove(std::filesystem::path(dir) / f, ec);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    CLI::App cli{"citybus: drive a city bus from stop to stop"};
    cli.add_flag("--headless", o.headless, "run without a window, audio device or GPU, at a fixed frame time");
    cli.add_option("--scenario", o.scenario, "run a scenario file and exit (1: an expectation failed, 2: bad file)")
        ->check(CLI::ExistingFile);
    cli.add_option("--save-dir", o.saveDir, "folder of the save store (default: ~/.local/share/citybus)");
    cli.add_option("--data", o.dataDir, "data folder (default: the data/ beside the executable)")->check(CLI::ExistingDirectory);
    cli.add_option("--seed", o.seed, "seed of the random source");
    cli.add_option("--dt", o.dt, "fixed frame time in seconds for headless runs")->check(CLI::Range(0.001, 0.25));
    cli.add_option("--seconds", o.seconds, "game time a headless run without a scenario lasts")->check(CLI::Range(0.0, 36000.0));
    cli.add_option("--start-scene", o.startScene, "first scene");
    cli.add_flag("--quiet", o.quiet, "keep engine log lines off the terminal");
    cli.add_flag("--fresh-save", o.freshSave, "start from an empty save store");
    cli.add_flag("--check-data", o.checkData, "check every data file and exit");
    CLI11_PARSE(cli, argc, argv);

    if (!o.scenario.empty() || o.checkData) o.headless = true;
    cb::Log::setEcho(!o.quiet);
    cb::registerAllComponents();

    cb::EngineConfig cfg;
    cfg.dataDir = cb::locateDataDir(o.dataDir, argv[0]);
    cfg.saveDir = o.saveDir.empty() ? cb::defaultSaveDir() : o.saveDir;
    cfg.headless = o.headless;
    cfg.seed = o.seed;
    cfg.systems = cb::systemList();
    if (o.freshSave) clearSave(cfg.saveDir);
    cb::Engine engine(cfg);

    const std::vector<std::string> errors = cb::checkGameData(engine);
    for (const std::string& e : errors) std::cerr << "data error: " << e << "\n";
    if (!errors.empty()) {
        std::cerr << "The game does not start on broken data (" << errors.size() << " fault"
                  << (errors.size() == 1 ? "" : "s") << " in " << cfg.dataDir << ").\n";
        return 2;
    }
    if (o.checkData) {
        std::cout << "data in " << cfg.dataDir << " is sound\n";
        return 0;
    }

    const float dt = static_cast<float>(o.dt);
    if (!o.scenario.empty()) {
        cb::ScenarioRunner runner(engine, dt, std::cout);
        cb::addGameSteps(runner);
        return runner.runFile(o.scenario);
    }
    auto first = engine.loadSceneAsync(o.startScene, cb::LoadSceneMode::Single);
    if (!first->error().empty()) return 2;
    if (o.headless) {
        const auto frames = static_cast<long>(o.seconds / o.dt);
        std::cout << "headless: running the game from '" << o.startScene << "' for " << o.seconds
                  << " s of game time at " << o.dt << " s a frame\n";
        for (long i = 0; i < frames && !engine.app().quitRequested; ++i) engine.tick(dt);
        std::cout << "headless: done at frame " << engine.time().frameCount << "\n";
        return 0;
    }
    return cb::runWindow(engine);
}
