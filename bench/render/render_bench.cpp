/*
 * Measures rendering in two separate ways. The headless run times the rebuilding of a draw list
 * over a large grid of boxes, then plays a scripted start of the real game scene and prints its
 * draw counts. The windowed run opens a GL window and times whole engine ticks of a moving box
 * scene, first with shadows and then without. Each part builds its own engine after registering
 * components, and RenderSystem::get() is then used to reach the renderer's counts.
 */
#include "bench/render/render_bench.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <vector>

#include "app/game_boot.h"
#include "app/gl_window.h"
#include "app/scenario_runner.h"
#include "bench/frame_stats.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/register_render.h"
#include "engine/render/render_system.h"
#include "packages/system_list.h"

namespace cb::bench {
namespace {

std::shared_ptr<Material> colour(float r, float g, float b) {
    auto m = std::make_shared<Material>();
    m->setColor(Color{r, g, b, 1});
    return m;
}

// Returns the renderer so that a caller can change its flags, as the ground does, or reach the new
// object's transform through it.
MeshRenderer* box(Engine& e, const char* mesh, Vec3 pos, Vec3 size, std::shared_ptr<Material> m) {
    GameObject* go = e.createObject("box");
    go->transform()->setPosition(pos);
    go->addComponent<MeshFilter>()->mesh = mesh;
    go->getComponent<MeshFilter>()->size = size;
    auto* r = go->addComponent<MeshRenderer>();
    r->setSharedMaterial(std::move(m));
    return r;
}

// The measurement sketch's layout and seed: 50 x 40 boxes 6 m apart, heights
// 2-20 m from its own generator, six colours, on a 400 m ground.
std::vector<Transform*> boxScene(Engine& e) {
    const float palette[6][3] = {{.8f, .75f, .7f}, {.6f, .6f, .65f}, {.75f, .55f, .45f},
                                 {.9f, .9f, .85f}, {.5f, .55f, .5f}, {.7f, .65f, .5f}};
    std::shared_ptr<Material> mats[6];
    for (int i = 0; i < 6; ++i) mats[i] = colour(palette[i][0], palette[i][1], palette[i][2]);
    box(e, "Cube", {0, -0.5f, 0}, {400, 1, 400}, colour(0.3f, 0.45f, 0.3f))->castShadows = false;  // the ground only receives
    std::uint32_t seed = 1234;
    auto rnd = [&] {
        // The unsigned arithmetic wraps at 32 bits, so the same seed gives the same heights on
        // every run. Dropping the low 8 bits leaves a 24-bit number, which a float holds exactly,
        // and the division puts it in [0, 1).
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1 << 24);
    };
    std::vector<Transform*> boxes;
    for (int i = 0; i < 2000; ++i) {
        const float h = 2 + rnd() * 18;
        // Column i % 50 and row i / 50 centre the grid on the origin: box 57 is column 7, row 1,
        // at x = -105, z = -111. Placing the centre at h / 2 stands each box on y = 0, the top of
        // the ground slab.
        boxes.push_back(box(e, "Cube", {-147 + (i % 50) * 6.f, h / 2, -117 + (i / 50) * 6.f}, {4, h, 4}, mats[i % 6])->transform());
    }
    GameObject* cam = e.createObject("cam");
    cam->tag = "MainCamera";
    cam->transform()->setPosition({0, 110, -220});
    // Pitch down towards the origin from 110 up and 220 back: atan2(110, 220) is 0.464 rad, about
    // 26.6 degrees.
    cam->transform()->setEulerAngles({std::atan2(110.f, 220.f) * 57.29578f, 0, 0});
    auto* c = cam->addComponent<Camera>();
    c->fieldOfView = 50;
    c->nearClipPlane = 0.5f;
    c->farClipPlane = 1000;
    return boxes;
}

EngineConfig headlessConfig(const std::string& dataDir) {
    EngineConfig cfg;
    cfg.headless = true;
    cfg.dataDir = dataDir;
    cfg.saveDir = (std::filesystem::temp_directory_path() / "citybus-bench-render").string();
    cfg.systems = systemList();
    return cfg;
}

}  // namespace

void runRenderBench(int frames, const std::string& dataDir) {
    Log::setEcho(false);
    {
        registerRenderComponents();
        Engine e(headlessConfig(dataDir));
        // 100 x 100 blocks of a city seen from above, five looks.
        std::shared_ptr<Material> mats[5] = {colour(.8f, .7f, .6f), colour(.3f, .3f, .3f), colour(.4f, .6f, .3f),
                                             colour(.9f, .8f, .2f), colour(.6f, .6f, .7f)};
        const char* meshes[3] = {"Cube", "Cylinder", "Sphere"};
        // 3 and 5 share no factor, so all 15 pairs of mesh and material occur. Object 101 is a
        // Sphere with material 1 at x = z = -392.
        for (int i = 0; i < 10000; ++i)
            box(e, meshes[i % 3], {(i % 100) * 8.f - 400, 5, (i / 100) * 8.f - 400}, {5, 10, 5}, mats[i % 5]);
        GameObject* cam = e.createObject("cam");
        cam->transform()->setPosition({0, 900, 0});
        cam->transform()->setEulerAngles({90, 0, 0});
        cam->addComponent<Camera>()->farClipPlane = 2000;
        // The top level's draw distance (1000 m) reaches the whole city from 900 m up.
        e.app().qualityLevel = 2;
        e.tick(1.f / 60);  // visibility pass
        RenderSystem& rs = RenderSystem::get();
        DrawList list;
        // No tick runs between builds, so only the rebuild is timed. The list outlives the lambda
        // because the counts of its last build are printed next.
        report("draw_list_10000", measure(frames, 60, [&] { list.build(rs, 3); }));
        std::printf("draw_list_10000 batches=%zu instances=%zu draw_calls=%d\n", list.batches().size(),
                    list.instances().size(), list.drawCalls());
    }
    {
        registerAllComponents();
        Engine e(headlessConfig(dataDir));
        e.store().setInt("Mode", 0);
        e.store().setInt("CurrentLevel", 0);
        std::ostringstream quiet;
        ScenarioRunner runner(e, 1.f / 60, quiet);
        const Json steps = Json::parse(R"({"steps": [{"load": "GamePlay"}, {"seconds": 12},
            {"click": "Canvas/ObjectivePanel/StartButton"}, {"seconds": 2}]})");
        // A failed script is only reported; the counts below are still printed, so read them
        // together with this message.
        if (runner.run(steps, "gameplay") != ScenarioRunner::Passed) std::printf("gameplay_draw_calls: the level did not start\n");
        RenderSystem& rs = RenderSystem::get();
        std::printf("gameplay_draw_calls renderers=%zu batches=%zu draw_calls=%d\n", rs.rendererCount(),
                    rs.drawList().batches().size(), rs.backend().drawCalls());
    }
    std::fflush(stdout);
}

// Returns 3 if the window cannot be opened and 0 otherwise. It needs at least one frame, as the
// percentiles index into the samples.
int runWindowedRenderBench(int frames) {
    registerRenderComponents();
    EngineConfig cfg;
    cfg.headless = false;
    cfg.saveDir = (std::filesystem::temp_directory_path() / "citybus-bench-window").string();
    cfg.systems = systemList();
    Engine e(cfg);
    // Opened at the middle level: no multisampling, like the sketch; its
    // 2048 shadow map is the top level's, set once the window is up.
    e.app().qualityLevel = 1;
    std::string error;
    auto window = GlWindow::open(e, error);
    if (!window) {
        std::fprintf(stderr, "render_boxes_2000: %s\n", error.c_str());
        return 3;
    }
    // With vsync on, a tick that presents could wait for the display and hide the real cost. The
    // call acts on the current GL context, so it has to follow the opening of the window.
    SDL_GL_SetSwapInterval(0);
    std::vector<Transform*> boxes = boxScene(e);
    for (int shadows = 1; shadows >= 0; --shadows) {
        e.app().qualityLevel = shadows ? 2 : 0;
        std::vector<double> ms;
        // The first 30 frames of each pass go untimed, so the change of quality level stays out of
        // the samples.
        for (int f = 0; f < frames + 30; ++f) {
            // Every third box turns, its world matrix pushed again, as in the sketch.
            const float wob = 0.5f * std::sin(static_cast<float>(f) * 0.05f) * 57.29578f;
            // The turning is done before t0, so the timing covers the tick but not these calls.
            // The angle swings about 28.6 degrees either way.
            for (std::size_t i = 0; i < boxes.size(); i += 3) boxes[i]->setEulerAngles({0, wob, 0});
            const auto t0 = std::chrono::steady_clock::now();
            e.tick(1.f / 60);
            const auto t1 = std::chrono::steady_clock::now();
            if (f >= 30) ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
        std::sort(ms.begin(), ms.end());
        // With 300 sorted samples the median is index 150 and p99 index 297; with 100 or fewer,
        // p99 is simply the slowest frame.
        std::printf("%s median_ms=%.2f p99_ms=%.2f draw_calls=%d\n", shadows ? "render_boxes_2000" : "render_boxes_2000_noshadow",
                    ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 99 / 100)],
                    RenderSystem::get().backend().drawCalls());
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace cb::bench
