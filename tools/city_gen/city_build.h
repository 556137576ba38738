#pragma once
// The generator's working state, shared by the steps that fill the scene.
#include <vector>

#include "tools/city_gen/city_layout.h"
#include "tools/city_gen/city_objects.h"
#include "tools/city_gen/city_roads.h"

namespace cb::citygen {

struct Strip {  // one straight piece of sidewalk
    int road = 0;
    Rect rect;
};

struct CityBuild {
    explicit CityBuild(const CityDescription& desc)
        : d(desc), roads(buildRoads(desc)), junctions(findJunctions(roads)), rng(desc.seed) {}

    const CityDescription& d;
    std::vector<Road> roads;
    std::vector<Junction> junctions;
    Rng rng;
    std::vector<Strip> strips;
    CityLayout out;

    // Children of the scene root's groups, in the order they are written.
    Json roadObjects = Json::array(), sidewalkObjects = Json::array(), crossingObjects = Json::array(),
         lampObjects = Json::array(), buildingObjects = Json::array(), parkObjects = Json::array(),
         waterObjects = Json::array(), bridgeObjects = Json::array(), zoneObjects = Json::array();
};

void buildStreets(CityBuild& b);  // roads, sidewalks, crossings, lamps, both graphs
void buildBlocks(CityBuild& b);   // buildings and parks
void buildWater(CityBuild& b);    // water zones and bridges
void buildZones(CityBuild& b);    // turn hints, toll plaza, coins, area zones

}  // namespace cb::citygen
