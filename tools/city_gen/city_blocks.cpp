/*
 * Fills the ground between the roads with buildings and parks, and lays water and bridge rails,
 * all as JSON scene objects. buildBlocks cuts the map into cells along the road centre lines,
 * clips the parks to each cell, splits the cell into random lots and builds on those that are big
 * enough and clear of water and parks. buildWater works apart from it, straight from the water
 * areas and the roads. Both need CityBuild's roads in place; buildBlocks also draws from its
 * shared random generator, so the order of the draws shapes the result for a given seed.
 */
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "tools/city_gen/city_build.h"

namespace cb::citygen {
namespace {

constexpr double kSetback = 4;      // from the sidewalk to the building line
constexpr double kLotMargin = 2;    // between neighbouring buildings
constexpr int kBuildingColours = 6;  // materials Building_1 .. Building_6

Rect grown(const Rect& r, double by) { return {r.x0 - by, r.z0 - by, r.x1 + by, r.z1 + by}; }

Rect intersection(const Rect& a, const Rect& b) {
    return {std::max(a.x0, b.x0), std::max(a.z0, b.z0), std::min(a.x1, b.x1), std::min(a.z1, b.z1)};
}

double area(const Rect& r) { return std::max(0.0, r.x1 - r.x0) * std::max(0.0, r.z1 - r.z0); }

// Sorted centre lines of the roads along one axis, with the map's edges.
std::vector<double> gridLines(const CityBuild& b, bool alongX) {
    std::vector<double> v{-b.d.size / 2, b.d.size / 2};
    for (const Road& r : b.roads)
        if (r.alongX == alongX) v.push_back(r.c);
    std::sort(v.begin(), v.end());
    // A road on the map's edge, or two roads on one line, would otherwise leave a cell of no
    // width.
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

// How far a block keeps off the grid line at `c` (the side between `lo` and
// `hi` on the other axis): clear of the road and its sidewalk if one runs there.
double inset(const CityBuild& b, bool alongX, double c, double lo, double hi) {
    // The middle of the side decides for all of it. Comparing `c` exactly works because gridLines
    // copied it from the road. A road 7 wide with sidewalks of 4 gives 3.5 + 4 + 4 = 11.5; a side
    // without a road gives 3.
    const double mid = (lo + hi) / 2;
    for (const Road& r : b.roads)
        if (r.alongX == alongX && r.c == c && r.a0 <= mid && r.a1 >= mid)
            return r.width / 2 + (r.sidewalks ? b.d.sidewalkWidth : 2) + kSetback;
    return 3;
}

const DistrictDesc* districtAt(const CityBuild& b, const Point& p) {
    for (const DistrictDesc& d : b.d.districts)
        if (contains(d.area, p)) return &d;
    return nullptr;
}

// Cuts the longer side at 40 to 60 percent until neither side exceeds `lot`, which must be above
// zero for the recursion to end. With a limit of 40, halving a 100 by 30 cell gives two lots of 50
// by 30, then four of 25 by 30.
void splitLots(Rng& rng, const Rect& r, double lot, std::vector<Rect>& out) {
    const double w = r.x1 - r.x0, h = r.z1 - r.z0;
    if (w <= lot && h <= lot) {
        out.push_back(r);
        return;
    }
    const double t = rng.uniform(0.4, 0.6);
    if (w >= h) {
        const double x = r.x0 + w * t;
        splitLots(rng, {r.x0, r.z0, x, r.z1}, lot, out);
        splitLots(rng, {x, r.z0, r.x1, r.z1}, lot, out);
    } else {
        const double z = r.z0 + h * t;
        splitLots(rng, {r.x0, r.z0, r.x1, z}, lot, out);
        splitLots(rng, {r.x0, z, r.x1, r.z1}, lot, out);
    }
}

bool blockedBy(const CityBuild& b, const Rect& lot) {
    for (const WaterDesc& w : b.d.water)
        if (overlaps(grown(w.area, 2), lot)) return true;
    for (const NamedArea& p : b.d.parks)
        if (overlaps(p.area, lot)) return true;
    return false;
}

// Needs a piece at least 8 on each side, as buildBlocks ensures, so that the margins below leave a
// range to draw from. `children` is b.parkObjects in that call, so the lawn pushed for each piece
// moves the number in `base` on.
void buildPark(CityBuild& b, const NamedArea& park, const Rect& piece, Json& children) {
    const std::string base = cat(park.name, "_", b.parkObjects.size());
    const Box lawn{(piece.x0 + piece.x1) / 2, 0.02, (piece.z0 + piece.z1) / 2, piece.x1 - piece.x0, 0.04,
                   piece.z1 - piece.z0};
    children.push_back(meshObject(base, lawn, "Grass"));
    // The full count applies from an area of 10000 up. With 20 trees per park, a 50 by 100 piece
    // gets 10 and an 8 by 8 piece none.
    const int trees = static_cast<int>(std::round(b.d.treesPerPark * std::min(1.0, area(piece) / 10000.0)));
    for (int t = 0; t < trees; ++t) {
        const Point p{b.rng.uniform(piece.x0 + 3, piece.x1 - 3), b.rng.uniform(piece.z0 + 3, piece.z1 - 3)};
        bool wet = false;
        for (const WaterDesc& w : b.d.water) wet = wet || contains(grown(w.area, 3), p);
        // A wet spot is dropped, not drawn again, so a park with a pond may have fewer trees and
        // gaps in their numbers.
        if (wet) continue;
        const double s = b.rng.uniform(4, 7);
        children.push_back(meshObject(cat(base, "_Tree", t), Box{p[0], s * 0.6, p[1], s, s * 1.2, s}, "Tree", "Sphere"));
    }
    for (int k = 0; k < 4; ++k) {
        const Point p{b.rng.uniform(piece.x0 + 2, piece.x1 - 2), b.rng.uniform(piece.z0 + 2, piece.z1 - 2)};
        children.push_back(meshObject(cat(base, "_Bench", k), Box{p[0], 0.25, p[1], 2, 0.5, 0.6}, "Prop"));
    }
}

}  // namespace

void buildBlocks(CityBuild& b) {
    const std::vector<double> xs = gridLines(b, false), zs = gridLines(b, true);
    for (std::size_t i = 0; i + 1 < xs.size(); ++i)
        for (std::size_t j = 0; j + 1 < zs.size(); ++j) {
            const Rect cell{xs[i] + inset(b, false, xs[i], zs[j], zs[j + 1]),
                            zs[j] + inset(b, true, zs[j], xs[i], xs[i + 1]),
                            xs[i + 1] - inset(b, false, xs[i + 1], zs[j], zs[j + 1]),
                            zs[j + 1] - inset(b, true, zs[j + 1], xs[i], xs[i + 1])};
            if (cell.x1 - cell.x0 < 10 || cell.z1 - cell.z0 < 10) continue;
            for (const NamedArea& p : b.d.parks) {
                // A park across several cells becomes separate lawns with the roads left between
                // them. Where park and cell do not meet, a side comes out negative and fails the
                // size test.
                const Rect piece = intersection(p.area, cell);
                if (piece.x1 - piece.x0 >= 8 && piece.z1 - piece.z0 >= 8) buildPark(b, p, piece, b.parkObjects);
            }
            const Point mid{(cell.x0 + cell.x1) / 2, (cell.z0 + cell.z1) / 2};
            // The cell's centre picks one district for the whole block; the first listed wins
            // where districts overlap.
            const DistrictDesc* district = districtAt(b, mid);
            const double lo = district ? district->minHeight : 8, hi = district ? district->maxHeight : 20;
            std::vector<Rect> lots;
            splitLots(b.rng, cell, district ? district->lot : 40, lots);
            Json buildings = Json::array();
            for (const Rect& lot : lots) {
                const Rect r = grown(lot, -kLotMargin / 2);
                if (r.x1 - r.x0 < 4 || r.z1 - r.z0 < 4 || blockedBy(b, r)) continue;
                // Drawn only for lots that are kept, so changing the tests above shifts the random
                // numbers for everything after.
                const double h = std::round(b.rng.uniform(lo, hi));
                const Box box{(r.x0 + r.x1) / 2, h / 2, (r.z0 + r.z1) / 2, r.x1 - r.x0, h, r.z1 - r.z0};
                Json o = meshObject(cat("B", buildings.size()), box,
                                    cat("Building_", 1 + b.rng.pick(kBuildingColours)));
                addCollider(o, box);
                buildings.push_back(std::move(o));
            }
            if (!buildings.empty())
                b.buildingObjects.push_back({{"name", cat("Block_", i, "_", j)}, {"children", std::move(buildings)}});
        }
}

void buildWater(CityBuild& b) {
    const double sw = b.d.sidewalkWidth;
    for (const WaterDesc& w : b.d.water) {
        // A river runs along its longer side; the roads across it are bridges.
        const bool alongX = w.area.x1 - w.area.x0 >= w.area.z1 - w.area.z0;
        std::vector<std::pair<double, double>> gaps;
        for (const Road& r : b.roads)
            if (w.bridged && r.alongX != alongX && overlaps(r.rect(), w.area)) {
                // A road 7 wide with sidewalks of 4 gives 3.5 + 4 + 1 = 8.5, so at x = 100 the
                // water stops from 91.5 to 108.5. The rails stand 8 from the centre line, between
                // sidewalk and water.
                const double half = r.width / 2 + (r.sidewalks ? sw : 0) + 1;
                gaps.emplace_back(r.c - half, r.c + half);
                const double l0 = (alongX ? w.area.z0 : w.area.x0) - 2, l1 = (alongX ? w.area.z1 : w.area.x1) + 2;
                Json rails = Json::array();
                for (int side : {-1, 1}) {
                    const Point p = r.at((l0 + l1) / 2, side * (half - 0.5));
                    const Box rail = r.alongX ? Box{p[0], 0.6, p[1], l1 - l0, 1.2, 0.4}
                                              : Box{p[0], 0.6, p[1], 0.4, 1.2, l1 - l0};
                    Json o = meshObject(side < 0 ? "RailL" : "RailR", rail, "Bridge");
                    addCollider(o, rail);
                    rails.push_back(std::move(o));
                }
                b.bridgeObjects.push_back({{"name", cat(w.name, "_", r.desc->name)}, {"children", std::move(rails)}});
            }
        std::sort(gaps.begin(), gaps.end());
        double from = alongX ? w.area.x0 : w.area.z0;
        const double end = alongX ? w.area.x1 : w.area.z1;
        // This empty gap makes the loop write the stretch after the last bridge, or the whole area
        // when there are no bridges.
        gaps.emplace_back(end, end);
        int k = 0;
        for (const auto& [g0, g1] : gaps) {
            const double to = std::min(g0, end);
            if (to - from >= 1) {
                const Rect r = alongX ? Rect{from, w.area.z0, to, w.area.z1} : Rect{w.area.x0, from, w.area.x1, to};
                // The top lies at 0.055, above the 0.04 of a park lawn, so a pond inside a park
                // shows over the grass.
                const Box surface{(r.x0 + r.x1) / 2, 0.03, (r.z0 + r.z1) / 2, r.x1 - r.x0, 0.05, r.z1 - r.z0};
                Json o = meshObject(cat(w.name, "_", k++), surface, "Water");
                o["tag"] = "Water";
                addCollider(o, surface, true, 4, 1);
                b.waterObjects.push_back(std::move(o));
            }
            // Gaps can overlap, and a wide one may reach past the next, so `from` must not move
            // back.
            from = std::max(from, g1);
        }
    }
}

}  // namespace cb::citygen
