#pragma once
// Expands a city description into everything the game loads for the city.
#include <nlohmann/json.hpp>

#include "packages/traffic/lane_graph.h"
#include "tools/city_gen/city_description.h"

namespace cb::citygen {

struct CityLayout {
    Json scene;  // scenes/<City>.json
    LaneGraph lanes;
    SidewalkGraph sidewalks;
};

// Pure: the same description gives the same layout, byte for byte.
CityLayout generateCity(const CityDescription& d);

}  // namespace cb::citygen
