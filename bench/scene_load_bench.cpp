#include "bench/scene_load_bench.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/frame_stats.h"
#include "engine/core/engine.h"
#include "engine/core/json_values.h"
#include "engine/core/log.h"
#include "engine/core/type_of.h"
#include "engine/register_engine_components.h"
#include "game/register_game_components.h"
#include "packages/register_package_components.h"
#include "packages/system_list.h"

namespace cb::bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr float kDt = 1.0f / 60.0f;
constexpr auto kFramePeriod = std::chrono::microseconds(16667);  // a 60 Hz display

// Stands for the city's furniture: a few fields of each kind and, for one
// object in four, a reference to a neighbour.
class CityProp : public Behaviour {
public:
    std::string kind;
    float height = 0;
    int floors = 0;
    Color tint;
    Ref<Transform> neighbour;
    void fields(FieldVisitor& f) override {
        f("kind", kind);
        f("height", height);
        f("floors", floors);
        f("tint", tint);
        f("neighbour", neighbour);
    }
};

// City → 9 districts → 37 blocks each → 29 props each: 10,000 objects.
constexpr int kDistricts = 9, kBlocks = 37, kProps = 29;

Json prop(int d, int b, int p) {
    static const char* const kinds[] = {"building", "lamp", "bench", "tree", "sign", "hydrant"};
    Json comp = {{"type", "CityProp"},
                 {"kind", kinds[p % 6]},
                 {"height", 3.0 + p % 7},
                 {"floors", p % 9},
                 {"tint", "#A0B0C0"}};
    if (p % 4 == 1)
        comp["neighbour"] = {{"ref", cat("City/D", d, "/B", b, "/P", p - 1)}, {"component", "Transform"}};
    return {{"name", cat("P", p)},
            {"position", {b * 100.0 + p * 3.0, 0.0, d * 400.0}},
            {"rotation", {0.0, 90.0 * (p % 4), 0.0}},
            {"components", Json::array({comp})}};
}

Json cityScene() {
    Json districts = Json::array();
    for (int d = 0; d < kDistricts; ++d) {
        Json blocks = Json::array();
        for (int b = 0; b < kBlocks; ++b) {
            Json props = Json::array();
            for (int p = 0; p < kProps; ++p) props.push_back(prop(d, b, p));
            blocks.push_back({{"name", cat("B", b)}, {"position", {b * 100.0, 0.0, 0.0}}, {"children", props}});
        }
        districts.push_back({{"name", cat("D", d)}, {"children", blocks}});
    }
    return {{"objects", Json::array({Json{{"name", "City"}, {"children", districts}}})}};
}

struct LoadRun {
    double longestFrameUs = 0;
    double totalUs = 0;
    double busyUs = 0;  // the main thread's frames, without the waits between them
    double allocsPerFrame = 0;
};

// Requests the load and runs frames paced like a 60 Hz display until it is
// done: the worker parses while the main thread idles between frames.
LoadRun loadOnce(Engine& e, const std::string& scene) {
    LoadRun run;
    const auto start = Clock::now();
    auto op = e.loadSceneAsync(scene, LoadSceneMode::Single);
    std::uint64_t allocs = 0;
    int frames = 0;
    while (!op->isDone() && op->error().empty()) {
        const auto t0 = Clock::now();
        const std::uint64_t a0 = allocationCount();
        e.tick(kDt);
        allocs += allocationCount() - a0;
        ++frames;
        const auto t1 = Clock::now();
        const double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
        run.longestFrameUs = std::max(run.longestFrameUs, us);
        run.busyUs += us;
        if (!op->isDone()) std::this_thread::sleep_until(t0 + kFramePeriod);
    }
    run.totalUs = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    run.allocsPerFrame = frames ? static_cast<double>(allocs) / frames : 0;
    if (!op->error().empty()) std::fprintf(stderr, "citybus-bench: %s\n", op->error().c_str());
    return run;
}

FrameStats summarise(std::vector<double> us, double allocsPerFrame) {
    std::sort(us.begin(), us.end());
    FrameStats s;
    s.medianUs = us[us.size() / 2];
    s.p99Us = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    s.allocsPerFrame = allocsPerFrame;
    return s;
}

// The generated cities as the game loads them: scene, components and the
// baked navmesh, from the repository's data folder.
void runCityLoads(int runs) {
    registerEngineComponents();
    registerPackageComponents();
    registerGameComponents();
    // A copy of what a city load reads, beside an empty scene to load between runs.
    namespace fs = std::filesystem;
    const fs::path data = CITYBUS_DATA_DIR, dir = fs::temp_directory_path() / "citybus-bench-cities";
    fs::remove_all(dir);
    for (const char* sub : {"scenes", "materials", "nav"}) fs::create_directories(dir / sub);
    fs::copy(data / "materials", dir / "materials", fs::copy_options::recursive);
    fs::copy(data / "nav", dir / "nav", fs::copy_options::recursive);
    for (const char* city : {"City_1", "City_2", "City_3"})
        fs::copy_file(data / "scenes" / cat(city, ".json"), dir / "scenes" / cat(city, ".json"));
    std::ofstream(dir / "scenes" / "Empty.json") << R"({"objects": []})";
    EngineConfig c;
    c.dataDir = dir.string();
    c.sceneLoad = SceneLoadSettings{};
    c.systems = systemList();  // what a city builds when it loads in the game
    Engine e(c);
    for (const char* city : {"City_1", "City_2", "City_3"}) {
        std::vector<double> longest, total;
        double allocs = 0;
        loadOnce(e, city);
        for (int i = 0; i < runs; ++i) {
            loadOnce(e, "Empty");
            const LoadRun r = loadOnce(e, city);
            longest.push_back(r.longestFrameUs);
            total.push_back(r.totalUs);
            allocs += r.allocsPerFrame / runs;
        }
        report(cat("scene_load_", city, "_longest_frame"), summarise(longest, allocs));
        report(cat("scene_load_", city, "_total"), summarise(total, allocs));
    }
    fs::remove_all(dir);
}

// The menu as the game loads it after the start scene. Its showroom draws
// the buses from their templates, which an engine parses once: the first
// load (a fresh engine, as at start-up) pays for them, a later one does not.
void runMenuLoads(int runs) {
    namespace fs = std::filesystem;
    const fs::path data = CITYBUS_DATA_DIR, dir = fs::temp_directory_path() / "citybus-bench-menu";
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    for (const fs::directory_entry& sub : fs::directory_iterator(data))
        if (sub.is_directory() && sub.path().filename() != "scenes")
            fs::copy(sub.path(), dir / sub.path().filename(), fs::copy_options::recursive);
    fs::copy_file(data / "scenes" / "MainMenu.json", dir / "scenes" / "MainMenu.json");
    std::ofstream(dir / "scenes" / "Empty.json") << R"({"objects": []})";
    EngineConfig c;
    c.dataDir = dir.string();
    c.sceneLoad = SceneLoadSettings{};
    c.systems = systemList();
    std::vector<double> firstLongest, firstTotal, firstBusy, longest, total, busy;
    double firstAllocs = 0, allocs = 0;
    for (int i = 0; i <= runs; ++i) {  // the first round warms the allocator and file cache
        Engine e(c);
        loadOnce(e, "Empty");
        const LoadRun first = loadOnce(e, "MainMenu");
        loadOnce(e, "Empty");
        const LoadRun again = loadOnce(e, "MainMenu");
        if (i == 0) continue;
        firstLongest.push_back(first.longestFrameUs);
        firstTotal.push_back(first.totalUs);
        firstBusy.push_back(first.busyUs);
        firstAllocs += first.allocsPerFrame / runs;
        longest.push_back(again.longestFrameUs);
        total.push_back(again.totalUs);
        busy.push_back(again.busyUs);
        allocs += again.allocsPerFrame / runs;
    }
    report("scene_load_MainMenu_first_longest_frame", summarise(firstLongest, firstAllocs));
    report("scene_load_MainMenu_first_total", summarise(firstTotal, firstAllocs));
    report("scene_load_MainMenu_first_busy", summarise(firstBusy, firstAllocs));
    report("scene_load_MainMenu_longest_frame", summarise(longest, allocs));
    report("scene_load_MainMenu_total", summarise(total, allocs));
    report("scene_load_MainMenu_busy", summarise(busy, allocs));
    fs::remove_all(dir);
}

}  // namespace

void runSceneLoadBench(int frames) {
    Log::setEcho(false);
    registerComponent<CityProp>("CityProp");
    const auto dir = std::filesystem::temp_directory_path() / "citybus-bench-city";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "City.json") << cityScene().dump();
    std::ofstream(dir / "scenes" / "Empty.json") << R"({"objects": []})";

    EngineConfig c;
    c.dataDir = dir.string();
    c.sceneLoad = SceneLoadSettings{};  // as in a window: a time budget per frame, the parse polled
    c.systems = systemList();
    Engine e(c);
    // A load a run; the figures are the median and the worst of the runs.
    const int runs = std::clamp(frames / 100, 2, 10);
    std::vector<double> longest, total;
    double allocs = 0;
    loadOnce(e, "City");  // warm-up: caches, allocator
    for (int i = 0; i < runs; ++i) {
        loadOnce(e, "Empty");  // the city's unloading is no part of the next load
        const LoadRun r = loadOnce(e, "City");
        longest.push_back(r.longestFrameUs);
        total.push_back(r.totalUs);
        allocs += r.allocsPerFrame / runs;
    }
    report("scene_load_city_10k_longest_frame", summarise(longest, allocs));
    report("scene_load_city_10k_total", summarise(total, allocs));
    std::filesystem::remove_all(dir);
    runCityLoads(runs);
    runMenuLoads(runs);
}

}  // namespace cb::bench
