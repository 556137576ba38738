// The baked navigation mesh loader on arbitrary bytes: decoded directly, then
// loaded as a scene's mesh file and queried (nearest points and paths across
// the tiles' bounds), since Detour trusts whatever the loader lets through.
#include <recastnavigation/DetourNavMesh.h>

#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_data.h"
#include "engine/register_engine_components.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Registered once for the whole run, before any input, so that the scene below can name
    // NavMeshSurface.
    cb::registerEngineComponents();
    cb::fuzz::scratchData();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto mesh = cb::NavMeshData::decode(data, size, error);
    cb::fuzz::requireReason(mesh != nullptr, error, "a navigation mesh");
    if (!mesh) return 0;

    // The bounds the queries cover: those the tiles claim.
    cb::Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    // The bounds start inverted, so a mesh without tiles leaves lo above hi and the check before
    // the queries returns early.
    for (const cb::NavTileData& t : mesh->tiles) {
        dtMeshHeader h;
        // The header is copied out because the tile is a plain byte buffer. This needs every tile
        // that decode lets through to hold at least a full dtMeshHeader.
        std::memcpy(&h, t.bytes.get(), sizeof h);
        lo = {std::min(lo.x, h.bmin[0]), std::min(lo.y, h.bmin[1]), std::min(lo.z, h.bmin[2])};
        hi = {std::max(hi.x, h.bmax[0]), std::max(hi.y, h.bmax[1]), std::max(hi.z, h.bmax[2])};
    }

    // The file must be in place before the scene loads, because the surface refers to it by path.
    cb::fuzz::writeInput("fuzz/FuzzInput.navmesh", data, size);
    cb::Engine engine(cb::fuzz::scratchConfig());
    const nlohmann::json scene = {
        {"objects", {{{"name", "Surface"}, {"components", {{{"type", "NavMeshSurface"}, {"navMeshData", "fuzz/FuzzInput.navmesh"}}}}}}}};
    cb::Scene* s = engine.loadSceneFromJson(scene, "FuzzNav", cb::LoadSceneMode::Single, error);
    cb::fuzz::requireReason(s != nullptr, error, "a scene with a navigation mesh");
    engine.tick(1.0f / 60.0f);
    if (!s || !cb::NavMesh::hasMesh() || !(lo.x <= hi.x && lo.z <= hi.z)) return 0;

    constexpr int kSteps = 4;
    std::vector<cb::Vec3> corners;
    cb::Vec3 previous = lo;
    // Five steps each way give 25 points at mid height. With x from 0 to 8, i = 1 samples x = 2.
    for (int i = 0; i <= kSteps; ++i)
        for (int j = 0; j <= kSteps; ++j) {
            const float u = static_cast<float>(i) / kSteps, v = static_cast<float>(j) / kSteps;
            const cb::Vec3 p{lo.x + (hi.x - lo.x) * u, (lo.y + hi.y) / 2, lo.z + (hi.z - lo.z) * v};
            if (auto hit = cb::NavMesh::samplePosition(p, 5.0f)) {
                // Each path starts at the last point found on the mesh, the first one at the
                // corner lo, so the paths run across tiles.
                cb::NavMesh::calculatePath(previous, hit->position, corners);
                previous = hit->position;
            }
        }
    return 0;
}
