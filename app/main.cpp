// citybus: the game. With no flags it opens a window; --headless runs it without
// one at a fixed frame time; --scenario runs a scripted check.
#include <CLI/CLI.hpp>

#include <charconv>
#include <filesystem>
#include <iostream>

#include "app/autoplay.h"
#include "app/game_boot.h"
#include "app/game_steps.h"
#include "app/gl_window.h"
#include "app/screenshot_step.h"
#include "app/scenario_runner.h"
#include "app/sdl_input_steps.h"
#include "app/window_events.h"
#include "app/window_loop.h"
#include "app/window_size_step.h"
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
    bool autoplay = false;
    cb::AutoplayOptions play;
};

// Exit codes (README lists them): 1 is a failed scenario expectation, 3 a
// window that cannot be opened (cb::runWindow).
constexpr int kOk = 0;
constexpr int kBadInput = 2;  // command-line flags, scenario file or data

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
    // A missing or unreadable scenario file is a bad scenario (exit 2), reported by the runner.
    cli.add_option("--scenario", o.scenario, "run a scenario file and exit (1: an expectation failed, 2: bad file)");
    cli.add_option("--save-dir", o.saveDir, "folder of the save store (default: ~/.local/share/citybus)");
    cli.add_option("--data", o.dataDir, "data folder (default: the data/ beside the executable)")->check(CLI::ExistingDirectory);
    // Unsigned parsing alone would wrap "-1" (and numbers past the limit) into some other seed.
    const CLI::Validator wholeSeed(
        [](std::string& v) {
            std::uint64_t n = 0;
            const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            return ec == std::errc() && end == v.data() + v.size() && !v.empty()
                       ? std::string()
                       : "the seed is a whole number from 0 to 18446744073709551615, not " + v;
        },
        "UINT");
    cli.add_option("--seed", o.seed, "seed of the random source (0 or more)")->check(wholeSeed);
    cli.add_option("--dt", o.dt, "fixed frame time in seconds for headless runs")->check(CLI::Range(0.001, 0.25));
    cli.add_option("--seconds", o.seconds, "game time a headless run without a scenario lasts (an autoplay: at most; 600)")
        ->check(CLI::Range(0.0, 36000.0));
    cli.add_option("--start-scene", o.startScene, "first scene");
    cli.add_flag("--quiet", o.quiet, "keep engine log lines off the terminal");
    cli.add_flag("--fresh-save", o.freshSave, "start from an empty save store");
    cli.add_flag("--check-data", o.checkData, "check every data file and exit");
    cli.add_flag("--autoplay", o.autoplay, "let the autopilot play a level headless and print its events (exit 0: completed, 1: failed)");
    cli.add_option("--level", o.play.level, "career level the autoplay plays, from 1 (default: the stored one)")->check(CLI::Range(1, 1000));
    cli.add_option("--mode", o.play.mode, "mode the autoplay plays: 0 career, 1 time mode (default: the stored one)")->check(CLI::Range(0, 1));
    cli.add_option("--record", o.play.record, "write the drive record of the autoplay to this file");
    cli.add_option("--replay", o.play.replayPath, "play a drive record back instead of the autopilot (its seed and frame time)");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help prints and succeeds; every other flag fault is bad input.
        return cli.exit(e) == 0 ? kOk : kBadInput;
    }

    // Read the scenario before anything starts, so a bad file fails at once.
    cb::Json scenario;
    if (!o.scenario.empty()) {
        if (std::string err = cb::ScenarioRunner::readFile(o.scenario, scenario); !err.empty()) {
            std::cout << "bad scenario: " << err << "\n";
            return kBadInput;
        }
    }

    if (o.play.level > 0 && o.play.mode == 1) {
        std::cout << "--level picks a career level; time mode (--mode 1) has none\n";
        return kBadInput;
    }
    if (!o.play.replayPath.empty()) {
        if (std::string err = cb::readDriveRecord(o.play.replayPath, o.play.replayHeader, o.play.replay); !err.empty()) {
            std::cout << "bad replay: " << err << "\n";
            return kBadInput;
        }
        // The run repeats only on its own seed and frame time.
        o.seed = o.play.replayHeader.seed;
        o.dt = o.play.replayHeader.dt;
        o.autoplay = true;
    }
    // A scenario runs in a window unless --headless says otherwise (its screenshots need one).
    if (o.checkData || o.autoplay) o.headless = true;
    cb::Log::setEcho(!o.quiet);
    cb::registerAllComponents();

    cb::EngineConfig cfg;
    cfg.dataDir = cb::locateDataDir(o.dataDir, argv[0]);
    cfg.saveDir = o.saveDir.empty() ? cb::defaultSaveDir() : o.saveDir;
    cfg.headless = o.headless;
    // A window runs at the machine's pace: loads build a few milliseconds a
    // frame. Headless runs and scenarios keep the deterministic default, so a
    // scenario's game time does not depend on how fast the machine builds.
    if (!o.headless && o.scenario.empty()) cfg.sceneLoad = cb::SceneLoadSettings{};
    cfg.seed = o.seed;
    cfg.systems = cb::systemList();
    if (o.freshSave) clearSave(cfg.saveDir);
    cb::Engine engine(cfg);

    const std::vector<std::string> errors = cb::checkGameData(engine, o.startScene);
    for (const std::string& e : errors) std::cerr << "data error: " << e << "\n";
    if (!errors.empty()) {
        std::cerr << "The game does not start on broken data (" << errors.size() << " fault"
                  << (errors.size() == 1 ? "" : "s") << " in " << cfg.dataDir << ").\n";
        return kBadInput;
    }
    if (o.checkData) {
        std::cout << "data in " << cfg.dataDir << " is sound\n";
        return kOk;
    }

    const float dt = static_cast<float>(o.dt);
    if (!o.scenario.empty()) {
        std::unique_ptr<cb::GlWindow> window;
        if (!o.headless) {
            std::string error;
            window = cb::GlWindow::open(engine, error);
            if (!window) {
                std::cerr << "cannot open the window for the scenario: " << error << " (use --headless)\n";
                return 3;
            }
        }
        cb::ScenarioRunner runner(engine, dt, std::cout);
        // In a window the scenario's frames handle the window's events as the
        // game's loop does, so the input steps reach the game the same way.
        std::unique_ptr<cb::WindowEvents> events;
        if (window) {
            events = std::make_unique<cb::WindowEvents>(engine, *window);
            runner.setFrameHooks([&events] { events->beforeFrame(); }, [&events] { events->afterFrame(); });
        }
        cb::addGameSteps(runner);
        cb::addScreenshotStep(runner, window.get());
        cb::addWindowSizeStep(runner, window.get());
        cb::SdlInputSteps input(runner, window.get(), events.get());
        return runner.run(scenario, o.scenario);
    }
    if (o.autoplay) {
        if (cli.count("--seconds")) o.play.maxSeconds = o.seconds;
        return cb::runAutoplay(engine, dt, o.seed, o.play, std::cout);
    }
    auto first = engine.loadSceneAsync(o.startScene, cb::LoadSceneMode::Single);
    if (!first->error().empty()) {
        std::cerr << "cannot start: " << first->error() << "\n";
        return kBadInput;
    }
    if (o.headless) {
        const auto frames = static_cast<long>(o.seconds / o.dt);
        std::cout << "headless: running the game from '" << o.startScene << "' for " << o.seconds
                  << " s of game time at " << o.dt << " s a frame\n";
        for (long i = 0; i < frames && !engine.app().quitRequested; ++i) engine.tick(dt);
        std::cout << "headless: done at frame " << engine.time().frameCount << "\n";
        return kOk;
    }
    return cb::runWindow(engine);
}
