#pragma once
// Whether the bus can drive to every zone a level sends it to: each stop and
// fuel station must lie on a road of the level's city, on a lane the start
// leads to. Checked on the city's lane graph, which knows the one-way streets.
#include <string>
#include <vector>

namespace cb {

class GameObject;
struct LaneGraph;

// The faults, one message each, `label` first; `city` names the graph's city.
std::vector<std::string> checkLevelReachable(const GameObject& root, const std::string& label, const LaneGraph& lanes,
                                             const std::string& city);

}  // namespace cb
