#include "bench/game_bench.h"

#include <malloc.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/game_boot.h"
#include "bench/frame_stats.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/player_prefs.h"
#include "game/city/AIContoller.h"
#include "game/play/GameManager.h"
#include "packages/vehicle/vehicle_controller.h"
#include "packages/system_list.h"

namespace cb::bench {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Plays a career level the way a player does: drive a little, arrive at the
// stop, open the doors, wait for the route to move on, until the level ends.
class LevelDriver {
public:
    explicit LevelDriver(GameManager& gm) : gm_(gm) {}
    // True once the level has ended and its completion panel had its time.
    bool over() { return gm_.isGameOver && ++afterEnd_ > kAfterEnd; }
    void step() {
        VehicleController* bus =
            gm_.vehicleObj ? gm_.vehicleObj->getComponentInChildren<VehicleController>(true) : nullptr;
        if (bus) bus->controls.throttle = atStop_ ? 0.0f : 0.4f;
        ++phaseFrames_;
        if (gm_.isGameOver) return;
        if (!atStop_ && phaseFrames_ >= kDriveFrames) {
            stop_ = gm_.BussStopNumber;
            gm_.BusPointCutscene();
            gm_.DoorController();
            atStop_ = true;
            phaseFrames_ = 0;
        } else if (atStop_ && gm_.BussStopNumber != stop_) {
            atStop_ = false;
            phaseFrames_ = 0;
        }
    }

private:
    static constexpr int kDriveFrames = 120;
    static constexpr int kAfterEnd = 600;  // the completion panel counts its coins
    GameManager& gm_;
    bool atStop_ = false;
    int stop_ = 0;
    int phaseFrames_ = 0;
    int afterEnd_ = 0;
};

EngineConfig gameConfig(const std::filesystem::path& save) {
    EngineConfig c;
    c.dataDir = "data";
    c.saveDir = save.string();
    c.systems = systemList();
    return c;
}

void tickUntil(Engine& e, const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) e.tick(kDt);
}

// GamePlay in (from whatever is loaded), the city in, the bus out.
GameManager* startLevel(Engine& e) {
    PlayerPrefs::setInt("Mode", 0);
    PlayerPrefs::setInt("CurrentLevel", 0);
    PlayerPrefs::setInt("CurrentVehicle", 0);
    auto op = e.loadSceneAsync("GamePlay", LoadSceneMode::Single);
    tickUntil(e, [&] { return op->isDone(); }, 10);
    tickUntil(e, [] { return GameManager::instance && GameManager::instance->vehicleObj; }, 600);
    GameManager* gm = GameManager::instance.get();
    if (!gm || !gm->vehicleObj) {
        std::fprintf(stderr, "game bench: GamePlay did not bring the bus out\n");
        return nullptr;
    }
    return gm;
}

struct Census {
    std::size_t objects = 0, routines = 0;
};
Census census(Engine& e) {
    Census c;
    e.forEachObject([&](GameObject&) { ++c.objects; });
    c.routines = e.routines().runningCount();
    return c;
}

}  // namespace

void runGameBench(int) {
    registerAllComponents();
    Log::setEcho(false);
    const auto save = std::filesystem::temp_directory_path() / "citybus-bench-game";
    {
        std::filesystem::remove_all(save);
        Engine e(gameConfig(save));
        // A first run warms what the game pools; the second is measured whole.
        int runFrames = 0;
        for (int pass = 0; pass < 2; ++pass) {
            GameManager* gm = startLevel(e);
            if (!gm) return;
            for (int i = 0; i < 6 * 60; ++i) e.tick(kDt);  // the camera intro
            gm->StartGame();
            LevelDriver driver(*gm);
            auto frame = [&] {
                driver.step();
                e.tick(kDt);
            };
            if (pass == 0) {
                for (; runFrames < 20000 && !driver.over(); ++runFrames) frame();
            } else {
                const FrameStats s = measure(runFrames, 0, frame);
                report("gameplay_frame", s);
                // The whole run's count, which a per-frame average rounds away.
                std::printf("gameplay_level_run frames=%d allocs_after_start=%.0f\n", runFrames,
                            s.allocsPerFrame * runFrames);
            }
        }
        Log::clear();
    }
    {
        // The city's life in steady state: the bus stands in the street while
        // the traffic drives round it, is switched off far away and placed
        // again. Measured once the pools are full and have been out a while.
        std::filesystem::remove_all(save);
        Engine e(gameConfig(save));
        GameManager* gm = startLevel(e);
        if (!gm) return;
        for (int i = 0; i < 6 * 60; ++i) e.tick(kDt);
        gm->StartGame();
        for (int i = 0; i < 40 * 60; ++i) e.tick(kDt);
        const AIContoller* ai = AIContoller::instance.get();
        const FrameStats s = measure(60 * 60, 0, [&] { e.tick(kDt); });
        report("gameplay_traffic_frame", s);
        std::printf("gameplay_traffic allocs_in_%d_frames=%.0f vehicles_out=%d of %zu humans_out=%d of %zu\n", 60 * 60,
                    s.allocsPerFrame * 60 * 60, ai ? ai->currentVehicles : 0,
                    ai ? ai->vehicleInstancedList.size() : 0, ai ? ai->currentHumans : 0,
                    ai ? ai->humansInstancedList.size() : 0);
        Log::clear();
    }
    {
        std::filesystem::remove_all(save);
        Engine e(gameConfig(save));
        auto menu = e.loadSceneAsync("MainMenu", LoadSceneMode::Single);  // the survivors come from the menu
        tickUntil(e, [&] { return menu->isDone(); }, 10);
        constexpr int kLoads = 1000;
        Census first, last;
        std::size_t heapFirst = 0, heapLast = 0;
        for (int i = 0; i < kLoads; ++i) {
            if (!startLevel(e)) return;
            e.tick(kDt);
            if (i == 0 || i == kLoads - 1) {
                Log::clear();  // the kept log is bounded anyway; count the game, not the log
                (i == 0 ? first : last) = census(e);
                (i == 0 ? heapFirst : heapLast) = mallinfo2().uordblks;
            }
        }
        std::printf("level_loads_1000 objects_after_first=%zu objects_after_last=%zu routines_after_first=%zu "
                    "routines_after_last=%zu heap_growth_bytes=%lld\n",
                    first.objects, last.objects, first.routines, last.routines,
                    static_cast<long long>(heapLast) - static_cast<long long>(heapFirst));
        std::fflush(stdout);
    }
    std::filesystem::remove_all(save);
}

}  // namespace cb::bench
