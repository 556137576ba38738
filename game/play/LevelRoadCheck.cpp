/*
 * Measures stops and fuel zones against a city's roads in two steps. nearestPiece finds the
 * stretch of road closest to a point, and halfWidth decides whether the point still lies on it.
 * drivableFrom then spreads out from the start over the lane graph, and a zone passes if its
 * stretch can be entered from a node found that way. Node ids serve as indexes into the graph's
 * nodes, so the two must agree.
 */
#include "game/play/LevelRoadCheck.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/core/LevelInfoCarrier.h"
#include "game/core/StaticObjects.h"
#include "packages/traffic/lane_graph.h"

namespace cb {
namespace {

// The piece of a lane chain (node `from` to its next) nearest a point.
struct OnRoad {
    int from = -1;
    float distance = std::numeric_limits<float>::infinity();
};

// Works on the ground plane, x and z, and ignores height. The point is projected onto each piece
// and t is clamped to the ends: for a piece from (0, 0) to (10, 0), the point (13, 4) gives t 1.3,
// clamped to 1, and a distance of 5. Nodes without a next start no piece.
OnRoad nearestPiece(const LaneGraph& g, const Vec3& p) {
    OnRoad best;
    for (const LaneNode& a : g.nodes) {
        if (a.next < 0) continue;
        const LaneNode& b = g.nodes[static_cast<std::size_t>(a.next)];
        const float dx = b.position.x - a.position.x, dz = b.position.z - a.position.z;
        const float len2 = dx * dx + dz * dz;
        // Two nodes in the same place give len2 0; t is then 0, which avoids a division by zero.
        float t = len2 > 0 ? ((p.x - a.position.x) * dx + (p.z - a.position.z) * dz) / len2 : 0.0f;
        t = std::clamp(t, 0.0f, 1.0f);
        const float d = std::hypot(p.x - (a.position.x + t * dx), p.z - (a.position.z + t * dz));
        if (d < best.distance) best = {a.id, d};
    }
    return best;
}

// Half the drivable width at a node: two lanes each way on a two-way road,
// two lanes in all on a one-way street.
float halfWidth(const LaneNode& n) { return n.mode == "OneWay" ? n.width : 2 * n.width; }

// Nodes a bus can drive to from `start` without going against a one-way street.
std::vector<char> drivableFrom(const LaneGraph& g, int start) {
    std::vector<char> seen(g.nodes.size(), 0);
    std::vector<int> todo{start};
    seen[static_cast<std::size_t>(start)] = 1;
    while (!todo.empty()) {
        const LaneNode& n = g.nodes[static_cast<std::size_t>(todo.back())];
        todo.pop_back();
        auto visit = [&](int id) {
            if (id >= 0 && !seen[static_cast<std::size_t>(id)]) {
                seen[static_cast<std::size_t>(id)] = 1;
                todo.push_back(id);
            }
        };
        visit(n.next);
        if (n.mode != "OneWay") visit(n.prev);
        for (int l : n.links) visit(l);
    }
    return seen;
}

std::string at(const Vec3& p) { return cat("(", std::lround(p.x), ", ", std::lround(p.z), ")"); }

void fuelZones(const GameObject& go, std::vector<const GameObject*>& out) {
    if (go.tag == StaticObjects::FillfuleTag) out.push_back(&go);
    for (const Transform* c : go.transform()->children()) fuelZones(*c->gameObject(), out);
}

}  // namespace

std::vector<std::string> checkLevelReachable(const GameObject& root, const std::string& label, const LaneGraph& lanes,
                                             const std::string& city) {
    std::vector<std::string> out;
    const auto* carrier = root.getComponent<LevelInfoCarrier>();
    // Without a carrier, a start position or any nodes there is no verdict: the empty result then
    // means not checked, rather than reachable.
    if (!carrier || !carrier->truckStartPos || lanes.nodes.empty()) return out;
    // Where the bus must get to, as the player reads it.
    std::vector<std::pair<std::string, const GameObject*>> zones;
    for (std::size_t i = 0; i < carrier->Busspoints.size(); ++i)
        if (const GameObject* s = carrier->Busspoints[i].get()) zones.emplace_back(cat("Busspoints[", i, "] '", s->name, "'"), s);
    std::vector<const GameObject*> fuel;
    fuelZones(root, fuel);
    for (const GameObject* f : fuel) zones.emplace_back(cat("the fuel station '", f->name, "'"), f);

    const Vec3 startPos = carrier->truckStartPos->position();
    const OnRoad start = nearestPiece(lanes, startPos);
    const LaneNode& startNode = lanes.nodes[static_cast<std::size_t>(start.from)];
    // With a node width of 3, a two-way road reaches 6 to each side of its line and a one-way
    // street 3. A start off the roads ends the check, since there is no road to search from.
    if (start.distance > halfWidth(startNode)) {
        out.push_back(cat(label, ": truckStartPos at ", at(startPos), " is off the roads of ", city, " (", startNode.road,
                          " is ", std::lround(start.distance), " m away)"));
        return out;
    }
    // The bus stands between startNode and its next, so the search begins at the node ahead; the
    // node behind counts only if the search finds a way back to it.
    const std::vector<char> reach = drivableFrom(lanes, startNode.next);
    for (const auto& [what, zone] : zones) {
        const Vec3 p = zone->transform()->position();
        const OnRoad on = nearestPiece(lanes, p);
        const LaneNode& a = lanes.nodes[static_cast<std::size_t>(on.from)];
        if (on.distance > halfWidth(a)) {
            out.push_back(cat(label, ": ", what, " at ", at(p), " is off the roads of ", city, " (", a.road, " is ",
                              std::lround(on.distance), " m away), so the bus cannot reach it"));
            continue;
        }
        // The zone lies between a and a.next. It can be entered from a, or from the far end when
        // the road is two-way.
        const bool reached = reach[static_cast<std::size_t>(a.id)] ||
                             (a.mode != "OneWay" && reach[static_cast<std::size_t>(a.next)]);
        if (!reached)
            out.push_back(cat(label, ": ", what, " at ", at(p), " on ", a.road, " cannot be reached by road from the start on ",
                              startNode.road));
    }
    return out;
}

}  // namespace cb
