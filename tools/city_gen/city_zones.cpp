/*
 * Turns the city description in b.d into scene objects appended to b.zoneObjects: turn hints, a
 * toll plaza, coins and area zones with stalls. Roads, junctions and strips are only read here, so
 * they must be filled in before buildZones runs. No step reads what another appended, but coins
 * and stalls both draw from b.rng, so the order of those two steps and the number of draws in each
 * affect where things land.
 */
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "tools/city_gen/city_build.h"

namespace cb::citygen {
namespace {

constexpr double kHintBefore = 35;     // metres before the junction a hint is spoken
constexpr double kJunctionClear = 25;  // coins keep this far from junctions

// Both points must lie on the centre line of the same road, otherwise the result is null. The
// first match wins, and the pointer refers to an element of b.roads, so that container must not
// change while it is in use.
const Road* roadAlong(const CityBuild& b, const Point& a, const Point& c) {
    for (const Road& r : b.roads)
        if (r.onCentreLine(a) && r.onCentreLine(c)) return &r;
    return nullptr;
}

// One hint zone on the driving half of the road leading into each interior
// point of a route (vehicles keep right): left, right or straight on.
void buildHints(CityBuild& b) {
    for (const RouteDesc& route : b.d.routes)
        for (std::size_t k = 1; k + 1 < route.via.size(); ++k) {
            // The loop bounds leave out the first and last points, so v has a neighbour on each
            // side; a route with fewer than three points gets no hints.
            const Point p = route.via[k - 1], v = route.via[k], n = route.via[k + 1];
            const Road* r = roadAlong(b, p, v);
            if (!r) continue;
            const double len = std::hypot(v[0] - p[0], v[1] - p[1]);
            const double din[2] = {(v[0] - p[0]) / len, (v[1] - p[1]) / len};
            const double lenOut = std::hypot(n[0] - v[0], n[1] - v[1]);
            const double dout[2] = {(n[0] - v[0]) / lenOut, (n[1] - v[1]) / lenOut};
            // With unit vectors this cross product is the sine of the turn angle, so the 0.5
            // limits below mean 30 degrees. Driving ahead (0, 1) and leaving along (-1, 0) gives 0
            // * 0 - 1 * -1 = 1, a left turn.
            const double turn = din[0] * dout[1] - din[1] * dout[0];  // > 0: to the left (x right, z ahead)
            const char* tag = turn > 0.5 ? "turnleft" : turn < -0.5 ? "turnright" : "stayforward";
            // On a short leg the hint moves to the middle instead of falling behind the previous
            // point: a 40 m leg gives 20 m, a 100 m leg the full 35.
            const double back = std::min(kHintBefore, len / 2);
            const double right[2] = {din[1], -din[0]};
            // A travel of 0 means both directions share the road, so the zone covers only the
            // right half: on a 12 m road it is 6 m wide and centred 3 m right of the centre line.
            // Otherwise it spans the full width.
            const double off = r->travel == 0 ? r->width / 4 : 0;
            const double half = r->travel == 0 ? r->width / 2 : r->width;
            const double x = v[0] - din[0] * back + right[0] * off, z = v[1] - din[1] * back + right[1] * off;
            b.zoneObjects.push_back(zoneObject(cat("Hint_", route.name, "_", k), tag, x, z, r->alongX ? 4 : half,
                                               r->alongX ? half : 4));
        }
}

void buildTollPlaza(CityBuild& b) {
    if (!b.d.hasTollPlaza) return;
    const Road* r = nullptr;
    for (const Road& o : b.roads)
        if (o.desc->name == b.d.tollRoad) r = &o;
    const Point p = b.d.tollAt;
    const double sx = r->alongX ? 4 : r->width, sz = r->alongX ? r->width : 4;
    Json zone = zoneObject("TollPlaza", "toolplaza", p[0], p[1], sx, sz);
    zone["components"].push_back(
        {{"type", "Animator"},
         {"controller",
          {{"defaultState", "down"},
           {"states", Json::array({Json{{"name", "down"}, {"length", 1}, {"loop", true}},
                                   Json{{"name", "up"}, {"length", 1}, {"loop", true}}})}}}});
    // The bar is a child of the zone, so its zero position is the zone's own centre; its long side
    // runs across the road.
    const Box bar = r->alongX ? Box{0, 0, 0, 0.3, 0.3, r->width} : Box{0, 0, 0, r->width, 0.3, 0.3};
    zone["children"] = Json::array({meshObject("Barrier", bar, "Barrier")});
    b.zoneObjects.push_back(std::move(zone));
    // Booths on both shoulders, clear of the lanes.
    for (int side : {-1, 1}) {
        // A booth is 3 m wide, so the extra 2.5 m leaves 1 m between the road edge and its near
        // face.
        const Point q = r->at(r->alongOf(p), side * (r->width / 2 + 2.5));
        const Box booth{q[0], 1.5, q[1], 3, 3, 3};
        Json o = meshObject(side < 0 ? "TollBoothL" : "TollBoothR", booth, "Building_1");
        addCollider(o, booth);
        b.zoneObjects.push_back(std::move(o));
    }
}

void buildCoins(CityBuild& b) {
    std::vector<const Road*> roads;
    for (const Road& r : b.roads)
        if (std::find(b.d.coinSkipRoads.begin(), b.d.coinSkipRoads.end(), r.desc->name) == b.d.coinSkipRoads.end() &&
            r.a1 - r.a0 > 2 * kJunctionClear + 10)
            roads.push_back(&r);
    if (roads.empty()) return;
    int placed = 0;
    // Rejected spots use up attempts too, so the cap of 20 per coin ends the loop when space is
    // scarce, and fewer coins than asked for may be placed.
    for (int attempt = 0; placed < b.d.coins && attempt < b.d.coins * 20; ++attempt) {
        const Road& r = *roads[static_cast<std::size_t>(b.rng.pick(static_cast<int>(roads.size())))];
        const double a = b.rng.uniform(r.a0 + kJunctionClear, r.a1 - kJunctionClear);
        bool nearJunction = false;
        for (const Junction& j : b.junctions)
            if ((j.a == r.index || j.b == r.index) && std::abs(r.alongOf(j.at) - a) < kJunctionClear)
                nearJunction = true;
        // The toll plaza keeps coins away just as a junction does.
        if (b.d.hasTollPlaza && r.desc->name == b.d.tollRoad && std::abs(r.alongOf(b.d.tollAt) - a) < kJunctionClear)
            nearJunction = true;
        if (nearJunction) continue;
        const int lanes = r.travel == 0 ? 4 : 2;
        // Centres the lanes on the road: four lanes give offsets of -1.5, -0.5, 0.5 and 1.5 lane
        // widths, two give -0.5 and 0.5.
        const double lane = (b.rng.pick(lanes) - (lanes - 1) / 2.0) * b.d.laneWidth;
        const Point p = r.at(a, lane);
        const Box coin{p[0], 1, p[1], 1, 0.2, 1};
        Json o = meshObject(cat("Coin_", placed++), coin, "Coin", "Cylinder");
        o["tag"] = "Coins";
        o["components"].insert(o["components"].begin(),
                               Json{{"type", "BoxCollider"}, {"size", vec(2, 2, 2)}, {"isTrigger", true}});
        b.zoneObjects.push_back(std::move(o));
    }
}

// An area zone shows its first child while the bus is inside: market stalls
// on the area's sidewalks.
void buildAreas(CityBuild& b) {
    for (const NamedArea& a : b.d.areas) {
        Json zone = zoneObject(cat("Area_", a.name), "AreaTrigger", (a.area.x0 + a.area.x1) / 2,
                               (a.area.z0 + a.area.z1) / 2, a.area.x1 - a.area.x0, a.area.z1 - a.area.z0);
        // Replaces the size on the first component, so this relies on zoneObject putting the sized
        // one at index 0.
        zone["components"][0]["size"] = vec(a.area.x1 - a.area.x0, 6, a.area.z1 - a.area.z0);
        zone["position"] = vec((a.area.x0 + a.area.x1) / 2, 2, (a.area.z0 + a.area.z1) / 2);
        std::vector<const Strip*> inside;
        for (const Strip& s : b.strips)
            if (contains(a.area, {(s.rect.x0 + s.rect.x1) / 2, (s.rect.z0 + s.rect.z1) / 2})) inside.push_back(&s);
        Json stalls = Json::array();
        for (int k = 0; k < 8 && !inside.empty(); ++k) {
            const Strip& s = *inside[static_cast<std::size_t>(b.rng.pick(static_cast<int>(inside.size())))];
            // Local to the zone, which sits 2 m up at the area's centre.
            const double x = b.rng.uniform(s.rect.x0, s.rect.x1) - (a.area.x0 + a.area.x1) / 2;
            const double z = b.rng.uniform(s.rect.z0, s.rect.z1) - (a.area.z0 + a.area.z1) / 2;
            // At -1 under a zone 2 m up, a stall's centre is 1 m above ground, and its height of 2
            // m puts its foot at 0.
            stalls.push_back(meshObject(cat("Stall_", k), Box{x, -1.0, z, 1.5, 2, 1.5}, "Prop"));
        }
        // The stalls share one inactive parent, so a single switch shows them all; it must stay
        // the zone's first child.
        zone["children"] =
            Json::array({Json{{"name", cat(a.name, "Life")}, {"active", false}, {"children", std::move(stalls)}}});
        b.zoneObjects.push_back(std::move(zone));
    }
}

}  // namespace

void buildZones(CityBuild& b) {
    buildHints(b);
    buildTollPlaza(b);
    buildCoins(b);
    buildAreas(b);
}

}  // namespace cb::citygen
