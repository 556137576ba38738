/*
 * Turns the roads into drawn, walkable pieces, a lane graph for driving and a sidewalk graph for
 * walking, all appended to the shared CityBuild. Sidewalks are laid road by road, and each new
 * strip is cut by the roads it meets and by crossing strips already laid, so road order decides
 * which road paves a corner. Edges then join the pieces along sidewalks, over crossings and around
 * corners. Crossings at road ends come last because they search the finished nodes. Edges and
 * links refer to nodes by list position, so nodes may only be appended.
 */
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "tools/city_gen/city_build.h"

namespace cb::citygen {
namespace {

constexpr double kNodeSpacing = 40;  // most metres between two nodes of a chain
// Road boxes are centred at y = 0, so their top is at 0.01, just above the ground's top at 0.
constexpr double kRoadThickness = 0.02, kSidewalkHeight = 0.1;

Box boxOf(const Rect& r, double y, double height) {
    return {(r.x0 + r.x1) / 2, y, (r.z0 + r.z1) / 2, r.x1 - r.x0, height, r.z1 - r.z0};
}

// Positions from a to b (inclusive) no further apart than the spacing.
std::vector<double> spaced(double a, double b) {
    // Rounds the number of steps up: 100 m gives 2.5, so 3 steps of 33.3 m. The small subtraction
    // keeps a length of 80 m at 2 steps when rounding error lifts the quotient slightly above 2.
    // At least one step is made, so both ends are present.
    const int steps = std::max(1, static_cast<int>(std::ceil((b - a) / kNodeSpacing - 1e-9)));
    std::vector<double> out;
    for (int i = 0; i <= steps; ++i) out.push_back(a + (b - a) * i / steps);
    return out;
}

void buildRoadPieces(CityBuild& b) {
    for (const Road& r : b.roads) {
        const Box box = boxOf(r.rect(), 0, kRoadThickness);
        Json piece = meshObject(r.desc->name, box, "Road");
        addWalkable(piece, box);
        b.roadObjects.push_back(std::move(piece));
    }
}

void buildLaneGraph(CityBuild& b) {
    LaneGraph& g = b.out.lanes;
    g.city = b.d.city;
    for (const Road& r : b.roads) {
        // Junctions split the road into parts that are spaced separately, which guarantees a node
        // exactly on each junction. A road from -100 to 100 with a junction at 0 gets two parts of
        // four nodes that share the middle one, seven in all.
        std::vector<double> stops{r.a0, r.a1};
        for (const Junction& j : b.junctions)
            if (j.a == r.index || j.b == r.index) stops.push_back(r.alongOf(j.at));
        std::sort(stops.begin(), stops.end());
        // A junction at a road's end repeats a0 or a1; without this the part between the two would
        // have no length and would double the node.
        stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
        std::vector<double> along;
        for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
            std::vector<double> part = spaced(stops[i], stops[i + 1]);
            // Later parts drop their first position because the part before already ended on it.
            along.insert(along.end(), part.begin() + (i == 0 ? 0 : 1), part.end());
        }
        // Nodes are chained in list order, so a road driven towards a0 is reversed to make `next`
        // follow the traffic.
        if (r.travel < 0) std::reverse(along.begin(), along.end());
        const int first = static_cast<int>(g.nodes.size());
        for (std::size_t i = 0; i < along.size(); ++i) {
            LaneNode n;
            // The id equals the node's position in `g.nodes`; the linking below indexes by it.
            n.id = first + static_cast<int>(i);
            n.road = r.desc->name;
            const Point p = r.at(along[i]);
            n.position = Vec3(cm(p[0]), 0, cm(p[1]));
            n.prev = i == 0 ? -1 : n.id - 1;
            n.next = i + 1 == along.size() ? -1 : n.id + 1;
            n.width = static_cast<float>(b.d.laneWidth);
            n.mode = r.travel == 0 ? "TwoWay" : "OneWay";
            g.nodes.push_back(n);
        }
    }
    // Nodes of different roads on one spot are the junction's way across.
    std::map<std::pair<long, long>, std::vector<int>> spots;
    // Positions are keyed in whole centimetres, so nodes of two roads match despite small float
    // differences. Each ordered pair is visited, which links both ways. Roads are told apart by
    // name, so roads that share a name are not linked.
    for (const LaneNode& n : g.nodes)
        spots[{std::lround(n.position.x * 100), std::lround(n.position.z * 100)}].push_back(n.id);
    for (auto& [spot, ids] : spots)
        for (int a : ids)
            for (int c : ids)
                if (g.nodes[static_cast<std::size_t>(a)].road != g.nodes[static_cast<std::size_t>(c)].road)
                    g.nodes[static_cast<std::size_t>(a)].links.push_back(c);
}

struct Interval {
    double a0, a1;
};

// The strip's span along its road less every road it crosses and every
// earlier road's sidewalk (so corners are paved once).
std::vector<Interval> cutStrip(const CityBuild& b, const Road& r, const Rect& strip) {
    std::vector<Interval> cuts;
    auto cut = [&](const Rect& o) {
        // Touching edges do not count as overlap, so a road's own neighbours are not cut where
        // they merely meet the strip.
        if (!overlaps(o, strip)) return;
        cuts.push_back(r.alongX ? Interval{o.x0, o.x1} : Interval{o.z0, o.z1});
    };
    for (const Road& o : b.roads)
        if (o.index != r.index) cut(o.rect());
    // Only strips of earlier crossing roads cut. With 14 m roads crossing at 50 and 4 m sidewalks,
    // the earlier road keeps 0 to 43 and 57 onwards, while the later one stops at 39 and resumes
    // at 61.
    for (const Strip& s : b.strips)
        if (s.road < r.index && b.roads[static_cast<std::size_t>(s.road)].alongX != r.alongX) cut(s.rect);
    std::sort(cuts.begin(), cuts.end(), [](const Interval& x, const Interval& y) { return x.a0 < y.a0; });
    std::vector<Interval> out;
    double from = r.a0;
    for (const Interval& c : cuts) {
        if (c.a0 > from) out.push_back({from, std::min(c.a0, r.a1)});
        // Taking the larger end merges overlapping cuts, such as a road and the sidewalks beside
        // it, into one gap.
        from = std::max(from, c.a1);
    }
    if (from < r.a1) out.push_back({from, r.a1});
    // Slivers shorter than a metre are dropped, so two neighbouring pieces may have a wider gap
    // between them than a single cut.
    out.erase(std::remove_if(out.begin(), out.end(), [](const Interval& i) { return i.a1 - i.a0 < 1; }), out.end());
    return out;
}

// Node positions along a piece of sidewalk: evenly spaced, plus one facing
// each sidewalk of a crossing road, where a crossing may land.
std::vector<double> strideStops(const CityBuild& b, const Road& r, double a0, double a1) {
    std::vector<double> fixed{a0, a1};
    for (const Junction& j : b.junctions) {
        const Road& o = b.roads[static_cast<std::size_t>(j.a == r.index ? j.b : j.a)];
        if ((j.a != r.index && j.b != r.index) || o.alongX == r.alongX || !o.sidewalks) continue;
        for (int side : {-1, 1}) {
            // The middle line of the crossing road's sidewalk: 9 m from its centre for a 14 m road
            // with 4 m sidewalks.
            const double a = o.c + side * (o.width / 2 + b.d.sidewalkWidth / 2);
            // Stops within half a metre of an end are left out, since the end node already serves
            // there.
            if (a > a0 + 0.5 && a < a1 - 0.5) fixed.push_back(a);
        }
    }
    std::sort(fixed.begin(), fixed.end());
    std::vector<double> out;
    for (std::size_t i = 0; i + 1 < fixed.size(); ++i) {
        std::vector<double> part = spaced(fixed[i], fixed[i + 1]);
        out.insert(out.end(), part.begin() + (i == 0 ? 0 : 1), part.end());
    }
    return out;
}

const Road* roadAt(const CityBuild& b, const Point& p, bool alongX) {
    for (const Road& o : b.roads)
        if (o.alongX == alongX && contains(o.rect(), p)) return &o;
    return nullptr;
}

// The node on the line of a sidewalk (across coordinate `line`) nearest
// `along`, within `reach`; -1 if there is none.
int nodeOnLine(const SidewalkGraph& g, bool alongX, double line, double lo, double hi) {
    int best = -1;
    double bestD = 1e9;
    for (std::size_t i = 0; i < g.nodes.size(); ++i) {
        const Vec3& p = g.nodes[i];
        const double across = alongX ? p.z : p.x, along = alongX ? p.x : p.z;
        // Nodes must lie within 5 cm of the sidewalk's middle line, which keeps out those of the
        // opposite side and of parallel roads.
        if (std::abs(across - line) > 0.05 || along < lo || along > hi) continue;
        // Measured to the nearer end of the window, so a node close to either limit wins over one
        // in the middle.
        const double d = std::min(std::abs(along - lo), std::abs(along - hi));
        if (d < bestD) bestD = d, best = static_cast<int>(i);
    }
    return best;
}

// Where a road ends on another, its sidewalks go on across that road: to the
// far sidewalk, or to the road that carries on beyond.
void buildEndCrossings(CityBuild& b) {
    SidewalkGraph& g = b.out.sidewalks;
    const double sw = b.d.sidewalkWidth;
    // Starts with the edges already made, and both directions are tested below, so a pair joined
    // earlier gets no second edge or zebra.
    std::set<std::pair<int, int>> done(g.edges.begin(), g.edges.end());
    for (const Road& r : b.roads) {
        if (!r.sidewalks) continue;
        for (const Road& a : b.roads) {
            if (a.alongX == r.alongX || !a.sidewalks) continue;
            for (double e : {r.a0, r.a1}) {
                // Only ends lying on the other road's centre line count; a road that passes
                // straight through is handled by the gaps between its own pieces.
                if (!a.onCentreLine(r.at(e))) continue;
                const double dir = e == r.a1 ? 1 : -1;  // across `a`, away from `r`
                for (int side : {-1, 1}) {
                    const double line = r.c + side * (r.width / 2 + sw / 2);
                    // The search windows cover the sidewalk on each side of `a` with half a metre
                    // to spare. For a 14 m road with 4 m sidewalks they run from 6.5 to 11.5 m
                    // from its centre, `n` on the side of `r` and `f` on the far side.
                    const double n0 = e - dir * (a.width / 2 + sw + 0.5), n1 = e - dir * (a.width / 2 - 0.5);
                    const double f0 = e + dir * (a.width / 2 - 0.5), f1 = e + dir * (a.width / 2 + sw + 0.5);
                    const int from = nodeOnLine(g, r.alongX, line, std::min(n0, n1), std::max(n0, n1));
                    const int to = nodeOnLine(g, r.alongX, line, std::min(f0, f1), std::max(f0, f1));
                    if (from < 0 || to < 0 || done.count({from, to}) || done.count({to, from})) continue;
                    g.edges.emplace_back(from, to);
                    done.insert({from, to});
                    const Point z = a.at(line);
                    const double len = sw * 0.75;
                    const Box zebra = a.alongX ? Box{z[0], 0.015, z[1], len, 0.01, a.width}
                                               : Box{z[0], 0.015, z[1], a.width, 0.01, len};
                    b.crossingObjects.push_back(meshObject(cat("Crossing_", b.crossingObjects.size()), zebra, "Crossing"));
                }
            }
        }
    }
}

void buildSidewalks(CityBuild& b) {
    SidewalkGraph& g = b.out.sidewalks;
    g.city = b.d.city;
    const double sw = b.d.sidewalkWidth;
    std::vector<int> ends;  // node ids at the ends of pieces
    auto node = [&](const Point& p) {
        g.nodes.emplace_back(cm(p[0]), kSidewalkHeight, cm(p[1]));
        return static_cast<int>(g.nodes.size()) - 1;
    };
    int lampNo = 0;
    for (const Road& r : b.roads) {
        if (!r.sidewalks) continue;
        for (int side : {-1, 1}) {
            // `centre` is signed: 9 or -9 for a 14 m road with 4 m sidewalks. The rectangles below
            // need min and max because the negative side swaps their corners.
            const double inner = r.width / 2, centre = side * (inner + sw / 2);
            const Point p0 = r.at(r.a0, side * inner), p1 = r.at(r.a1, side * (inner + sw));
            const Rect full{std::min(p0[0], p1[0]), std::min(p0[1], p1[1]), std::max(p0[0], p1[0]),
                            std::max(p0[1], p1[1])};
            const std::vector<Interval> pieces = cutStrip(b, r, full);
            int lastEnd = -1;
            for (std::size_t k = 0; k < pieces.size(); ++k) {
                const Interval& iv = pieces[k];
                const Point q0 = r.at(iv.a0, side * inner), q1 = r.at(iv.a1, side * (inner + sw));
                const Rect rect{std::min(q0[0], q1[0]), std::min(q0[1], q1[1]), std::max(q0[0], q1[0]),
                                std::max(q0[1], q1[1])};
                // Recorded for the cuts of later roads, so this must happen before the next road
                // is processed.
                b.strips.push_back({r.index, rect});
                const Box box = boxOf(rect, kSidewalkHeight / 2, kSidewalkHeight);
                Json piece = meshObject(cat(r.desc->name, side < 0 ? "_L" : "_R", k), box, "Sidewalk");
                addWalkable(piece, box);
                b.sidewalkObjects.push_back(std::move(piece));

                int prev = -1, first = -1;
                for (double a : strideStops(b, r, iv.a0, iv.a1)) {
                    const int n = node(r.at(a, centre));
                    if (prev >= 0) g.edges.emplace_back(prev, n);
                    else first = n;
                    prev = n;
                }
                // Both ends are kept for the corner step, which runs once the nodes of all roads
                // exist.
                ends.push_back(first);
                ends.push_back(prev);
                // A gap that is just a road is a crossing: zebra and a way across.
                if (lastEnd >= 0 && k > 0) {
                    const double gapMid = (pieces[k - 1].a1 + iv.a0) / 2;
                    const Road* across = roadAt(b, r.at(gapMid, centre), !r.alongX);
                    // Allows for the road plus a sidewalk on either side: 14 + 8 + 0.5 = 22.5 m.
                    // The later road's gap of 22 m passes, while a wider one, say over two roads,
                    // gets no crossing. Neither does a road without sidewalks.
                    if (across && across->sidewalks && iv.a0 - pieces[k - 1].a1 <= across->width + 2 * sw + 0.5) {
                        g.edges.emplace_back(lastEnd, first);
                        // The place along the crossed road is this road's across coordinate,
                        // because the two are perpendicular.
                        const Point z = across->at(r.c + centre);
                        const double len = sw * 0.75;
                        // Centred at 0.015 and 0.01 high, the zebra rests exactly on the road's
                        // top. It spans the full road width and three quarters of the sidewalk's
                        // width.
                        const Box zebra = across->alongX ? Box{z[0], 0.015, z[1], len, 0.01, across->width}
                                                         : Box{z[0], 0.015, z[1], across->width, 0.01, len};
                        b.crossingObjects.push_back(
                            meshObject(cat("Crossing_", b.crossingObjects.size()), zebra, "Crossing"));
                    }
                }
                lastEnd = prev;
                // Lamps along the kerb, half a spacing in from each end.
                for (double a = iv.a0 + b.d.lampSpacing / 2; a < iv.a1 - 1; a += b.d.lampSpacing) {
                    const Point l = r.at(a, side * (inner + 0.6));
                    b.lampObjects.push_back(
                        meshObject(cat("Lamp_", lampNo++), Box{l[0], 3.1, l[1], 0.3, 6, 0.3}, "StreetLamp", "Cylinder"));
                }
            }
        }
    }
    // Corners: the ends of pieces of crossing roads meet there.
    const double reach = 1.5 * sw + 1;
    for (std::size_t i = 0; i < ends.size(); ++i)
        for (std::size_t j = i + 1; j < ends.size(); ++j) {
            const int a = ends[i], c = ends[j];
            if (a == c) continue;
            const Vec3 d = g.nodes[static_cast<std::size_t>(a)] - g.nodes[static_cast<std::size_t>(c)];
            if (std::sqrt(d.x * d.x + d.z * d.z) <= reach) g.edges.emplace_back(a, c);
        }
    buildEndCrossings(b);
}

}  // namespace

void buildStreets(CityBuild& b) {
    buildRoadPieces(b);
    buildLaneGraph(b);
    buildSidewalks(b);
}

}  // namespace cb::citygen
