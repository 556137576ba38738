#include "tools/city_gen/city_layout.h"

#include <nlohmann/json.hpp>

#include "tools/city_gen/city_build.h"

namespace cb::citygen {

CityLayout generateCity(const CityDescription& d) {
    CityBuild b(d);
    buildStreets(b);
    buildWater(b);
    buildBlocks(b);
    buildZones(b);

    const double ground = d.size + 100;
    Json groundObject = meshObject("Ground", Box{0, -0.5, 0, ground, 1, ground}, "Ground");
    addCollider(groundObject, Box{0, -0.5, 0, ground, 1, ground});
    castNoShadows(groundObject);
    Json children = Json::array({groundObject});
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
