#include "bench/nav/nav_bench.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <recastnavigation/DetourNavMesh.h>

#include "bench/frame_stats.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_bake.h"
#include "engine/nav/nav_mesh_data.h"
#include "engine/nav/nav_mesh_system.h"
#include "engine/nav/nav_mesh_walkable.h"

namespace cb::bench {
namespace {

constexpr float kDt = 1.0f / 60.0f;
// A city block grid 1 km on a side: 100 m blocks, roads 12 m wide, each road
// cut into segments between crossings the way a city is authored.
constexpr int kBlocks = 10;
constexpr float kBlock = 100.0f;
constexpr float kRoad = 12.0f;

void road(Engine& e, Transform* parent, float cx, float cz, float sx, float sz) {
    GameObject* go = e.createObject("Road", parent);
    go->transform()->setPosition({cx, -0.1f, cz});
    auto* w = go->addComponent<NavMeshWalkable>();
    w->size = {sx, 0.2f, sz};
}

void buildCity(Engine& e) {
    GameObject* city = e.createObject("City");
    const float seg = kBlock - kRoad;
    for (int i = 0; i <= kBlocks; ++i) {
        const float c = static_cast<float>(i) * kBlock;
        for (int j = 0; j < kBlocks; ++j) {
            const float mid = (static_cast<float>(j) + 0.5f) * kBlock;
            road(e, city->transform(), c, mid, kRoad, seg);  // along z
            road(e, city->transform(), mid, c, seg, kRoad);  // along x
        }
        for (int j = 0; j <= kBlocks; ++j) road(e, city->transform(), c, static_cast<float>(j) * kBlock, kRoad, kRoad);
    }
}

EngineConfig config() {
    EngineConfig c;
    c.dataDir = "data";
    c.systems = {NavMeshSystem::entry()};
    return c;
}

}  // namespace

void runNavBench(int frames) {
    Log::setEcho(false);
    Engine e(config());
    buildCity(e);
    Scene* scene = e.activeScene();
    std::vector<std::string> errors;
    const NavSceneSources src = collectNavSources(scene->rootObjects(), true);
    const NavGeometry geometry = collectNavGeometry(src.walkables, errors);

    // Building: what a city costs at load, on every core and on one.
    const int builds = std::min(frames, 10);
    std::shared_ptr<NavMeshData> baked;
    for (int threads : {0, 1}) {
        NavMeshBuildSettings s;
        s.workerThreads = threads;
        report(threads == 0 ? "nav_build_city_1km2" : "nav_build_city_1km2_1thread",
               measure(builds, 0, [&] {
                   std::string err;
                   baked = bakeNavMesh(s, geometry, err);
               }));
    }
    // Loading the baked file instead: checking every byte of it, then handing
    // the tiles to Detour, as a scene with a NavMeshSurface does.
    const std::vector<unsigned char> file = baked->encode();
    report("nav_load_baked_city", measure(std::min(frames, 100), 1, [&] {
               std::string err;
               auto data = NavMeshData::decode(file.data(), file.size(), err);
               dtNavMesh* mesh = dtAllocNavMesh();
               dtNavMeshParams p{};
               p.tileWidth = p.tileHeight = data->settings.tileSize();
               p.maxTiles = kNavMaxTiles;
               p.maxPolys = kNavMaxPolysPerTile;
               mesh->init(&p);
               for (const NavTileData& t : data->tiles) mesh->addTile(t.bytes.get(), t.size, 0, 0, nullptr);
               dtFreeNavMesh(mesh);
           }));

    // The engine builds its own mesh from the scene on the first query.
    std::vector<Vec3> corners;
    corners.reserve(NavMeshSystem::kMaxCorners);
    const Vec3 from{0, 0, 0}, to{1000, 0, 1000};
    if (!NavMesh::calculatePath(from, to, corners)) std::printf("nav_path_cross_city: no path!\n");
    report("nav_path_cross_city", measure(frames, 10, [&] { NavMesh::calculatePath(from, to, corners); }));

    // The route line: a bus driving along a road, asking every frame for the
    // way to a stop on the far side of the city.
    GameObject* bus = e.createObject("Bus");
    GameObject* line = e.createObject("RouteLine", bus->transform());
    auto* agent = line->addComponent<NavMeshAgent>();
    bus->transform()->setPosition({0, 0, 50});
    float x = 0;
    report("nav_route_line_set_destination", measure(frames, 10, [&] {
               x = x >= 990 ? 0 : x + 0.25f;
               bus->transform()->setPosition({0, 0, x});
               agent->setDestination(to);
               line->transform()->setLocalPosition({0, 0, 0});
           }));
    if (!agent->hasPath()) std::printf("nav_route_line_set_destination: no path!\n");
    line->setActive(false);

    // Walkers crossing the city together.
    for (int count : {10, 100}) {
        std::vector<GameObject*> walkers;
        for (int i = 0; i < count; ++i) {
            GameObject* go = e.createObject("Walker");
            const float along = static_cast<float>(i % 10) * kBlock;
            go->transform()->setPosition({along, 0, static_cast<float>(i / 10) * 2.0f - 3.0f});
            auto* a = go->addComponent<NavMeshAgent>();
            a->joinCrowd = true;
            a->radius = 0.4f;
            a->setDestination({1000 - along, 0, 1000});
            walkers.push_back(go);
        }
        for (int i = 0; i < 120; ++i) e.tick(kDt);  // paths found, everybody under way
        std::vector<Vec3> before;
        for (GameObject* go : walkers) before.push_back(go->transform()->position());
        report("nav_crowd_" + std::to_string(count) + "_walkers_frame", measure(frames, 0, [&] { e.tick(kDt); }));
        int walked = 0;
        for (std::size_t i = 0; i < walkers.size(); ++i)
            walked += glm::distance(walkers[i]->transform()->position(), before[i]) > 0.5f * kDt * frames;
        if (walked < count) std::printf("nav_crowd: only %d of %d walkers got anywhere\n", walked, count);
        for (GameObject* go : walkers) e.destroy(go);
        e.tick(kDt);
    }
}

}  // namespace cb::bench
