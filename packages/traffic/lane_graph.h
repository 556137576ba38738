#pragma once
// The lane graph the traffic drives on and the sidewalk graph the pedestrians
// walk on, as written by the city tool (traffic/<City>.lanes.json and
// traffic/<City>.sidewalks.json). Reading checks every node and link, so a
// broken file is refused with the file and the node named instead of sending
// a vehicle round a loop or off the map.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json_file.h"
#include "engine/core/math.h"

namespace cb {

// One node of a lane chain. A "TwoWay" node sits on the centre line of a road
// that is driven both ways; a "OneWay" node on a one-way street, whose chain
// runs in the direction of travel. `links` are the nodes of the crossing roads
// at the same junction.
struct LaneNode {
    int id = 0;
    std::string road;
    Vec3 position{0, 0, 0};
    int prev = -1;  // -1: the chain starts here
    int next = -1;  // -1: the chain ends here
    float width = 3.5f;
    std::string mode = "TwoWay";
    std::vector<int> links;
};

struct LaneGraph {
    std::string city;
    std::vector<LaneNode> nodes;  // nodes[i].id == i
};

struct SidewalkGraph {
    std::string city;
    std::vector<Vec3> nodes;
    std::vector<std::pair<int, int>> edges;
};

// `label` names the file in errors ("traffic/City_1.lanes.json").
bool laneGraphFromJson(const Json& doc, std::string_view label, LaneGraph& out, std::string& error);
bool sidewalkGraphFromJson(const Json& doc, std::string_view label, SidewalkGraph& out, std::string& error);
bool readLaneGraph(const std::filesystem::path& file, std::string_view label, LaneGraph& out, std::string& error);
bool readSidewalkGraph(const std::filesystem::path& file, std::string_view label, SidewalkGraph& out,
                       std::string& error);

Json laneGraphToJson(const LaneGraph& g);
Json sidewalkGraphToJson(const SidewalkGraph& g);

// Every node reaches every other when links are followed either way.
bool laneGraphConnected(const LaneGraph& g);
bool sidewalkGraphConnected(const SidewalkGraph& g);

}  // namespace cb
