/*
 * Turns a city description into one scene tree plus the lane and sidewalk graphs. The build steps
 * fill a shared CityBuild, whose object lists then become named groups under a single root. The
 * scene refers to graphs and navmesh by path, so those names must match the files written.
 */
#include "tools/city_gen/city_layout.h"

#include <nlohmann/json.hpp>

#include "tools/city_gen/city_build.h"

namespace cb::citygen {

constexpr int kLaneNodeLayer = 8;  // GamePlay's CreateAI searches it (nodeMask 256)

CityLayout generateCity(const CityDescription& d) {
    CityBuild b(d);
    // The steps share one random generator, so changing their order can change the city a seed
    // gives.
    buildStreets(b);
    buildWater(b);
    buildBlocks(b);
    buildZones(b);

    // A size of 1000 gives 1100, 50 beyond each edge; the slab's top lies at y = 0.
    const double ground = d.size + 100;
    Json groundObject = meshObject("Ground", Box{0, -0.5, 0, ground, 1, ground}, "Ground");
    addCollider(groundObject, Box{0, -0.5, 0, ground, 1, ground});
    // At 1 thick the slab is over meshObject's 0.3 limit for dropping shadows by itself.
    castNoShadows(groundObject);
    Json children = Json::array({groundObject});
    // Empty lists leave no group; the others are moved from, so each can be grouped once.
    auto group = [&](const char* name, Json& objects) {
        if (!objects.empty()) children.push_back({{"name", name}, {"children", std::move(objects)}});
    };
    group("Roads", b.roadObjects);
    group("Sidewalks", b.sidewalkObjects);
    group("Crossings", b.crossingObjects);
    group("Lamps", b.lampObjects);
    group("Buildings", b.buildingObjects);
    group("Parks", b.parkObjects);
    group("Water", b.waterObjects);
    group("Bridges", b.bridgeObjects);
    group("Zones", b.zoneObjects);
    // The lane nodes are built from the lane graph when the city comes in, on
    // the layer the traffic spawner searches; the scene only names the files.
    children.push_back(
        {{"name", "Traffic"},
         {"components", Json::array({Json{{"type", "TrafficNetwork"},
                                          {"lanes", "traffic/" + d.city + ".lanes.json"},
                                          {"sidewalks", "traffic/" + d.city + ".sidewalks.json"},
                                          {"nodeLayer", kLaneNodeLayer}}})}});
    children.push_back({{"name", "CityReady"}, {"components", Json::array({Json{{"type", "EnviornmentCallBack"}}})}});

    b.out.scene = {
        {"objects",
         Json::array({Json{{"name", d.city},
                           {"components", Json::array({Json{{"type", "NavMeshSurface"},
                                                            {"navMeshData", "nav/" + d.city + ".navmesh"}}})},
                           {"children", std::move(children)}}})}};
    return std::move(b.out);
}

}  // namespace cb::citygen
