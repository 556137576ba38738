#pragma once
// The compact description of a city (data/cities/<City>.json) that city_gen
// expands into the scene, the lane and sidewalk graphs and the navmesh. Roads
// are straight and run east-west or north-south; everything else is areas.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/json_file.h"

namespace cb::citygen {

using Point = std::array<double, 2>;  // x, z
struct Rect {
    double x0 = 0, z0 = 0, x1 = 0, z1 = 0;
};

struct RoadDesc {
    std::string name;
    Point from{}, to{};
    bool oneWay = false;   // driven from `from` to `to` only, two lanes wide
    bool highway = false;    // no sidewalks, no crossings
    bool sidewalks = true;   // false: a service road without them
};

struct DistrictDesc {
    std::string name;
    Rect area;
    double minHeight = 8, maxHeight = 20;  // building heights
    double lot = 40;                       // largest lot side
};

struct NamedArea {
    std::string name;
    Rect area;
};

struct WaterDesc {
    std::string name;
    Rect area;
    bool bridged = false;  // a river: roads cross it on bridges
};

struct RouteDesc {
    std::string name;
    std::vector<Point> via;  // the start, every junction where it turns or goes on, the end
};

struct CityDescription {
    std::string city;
    unsigned long long seed = 1;
    double size = 1000;  // side of the square city, centred on the origin
    double laneWidth = 3.5;
    double sidewalkWidth = 4;
    std::vector<RoadDesc> roads;
    std::vector<DistrictDesc> districts;
    std::vector<NamedArea> parks;
    std::vector<WaterDesc> water;
    std::vector<NamedArea> areas;
    std::vector<RouteDesc> routes;
    bool hasTollPlaza = false;
    std::string tollRoad;
    Point tollAt{};
    int coins = 0;
    std::vector<std::string> coinSkipRoads;
    double lampSpacing = 50;
    int treesPerPark = 20;
};

// `label` names the file in errors ("cities/City_1.json"). Refuses anything
// the generator could not turn into a drivable city: unknown keys, roads off
// the grid or leading nowhere, water across a road, routes off the roads.
bool readCityDescription(const std::filesystem::path& file, std::string_view label, CityDescription& out,
                         std::string& error);
bool cityDescriptionFromJson(const Json& doc, std::string_view label, CityDescription& out, std::string& error);

}  // namespace cb::citygen
