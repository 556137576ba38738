/*
 * Converts described roads to an axis, a fixed coordinate and an ordered span, so later code can
 * treat both directions alike. alongOf and acrossOf split a world point into these coordinates and
 * at() puts it back together. findJunctions builds on them to find where centre lines meet.
 */
#include "tools/city_gen/city_roads.h"

#include <algorithm>
#include <cmath>

namespace cb::citygen {

Rect Road::rect() const {
    const double h = width / 2;
    return alongX ? Rect{a0, c - h, a1, c + h} : Rect{c - h, a0, c + h, a1};
}

Point Road::at(double along, double across) const {
    return alongX ? Point{along, c + across} : Point{c + across, along};
}

bool Road::onCentreLine(const Point& p, double eps) const {
    const double al = alongOf(p);
    return std::abs(acrossOf(p) - c) <= eps && al >= a0 - eps && al <= a1 + eps;
}

std::vector<Road> buildRoads(const CityDescription& d) {
    std::vector<Road> out;
    for (std::size_t i = 0; i < d.roads.size(); ++i) {
        const RoadDesc& r = d.roads[i];
        Road road;
        road.index = static_cast<int>(i);
        // Points into `d.roads`, so the description must outlive the roads and its list must not
        // change.
        road.desc = &r;
        road.alongX = r.from[1] == r.to[1];
        road.c = road.alongX ? r.from[1] : r.from[0];
        const double f = road.alongX ? r.from[0] : r.from[1];
        const double t = road.alongX ? r.to[0] : r.to[1];
        road.a0 = std::min(f, t);
        road.a1 = std::max(f, t);
        road.width = (r.oneWay ? 2 : 4) * d.laneWidth;
        // Sorting the ends into a0 and a1 loses the driving direction, so it is kept here: from x
        // = 50 to x = -50 gives -1.
        road.travel = r.oneWay ? (t > f ? 1 : -1) : 0;
        road.sidewalks = !r.highway && r.sidewalks;
        out.push_back(road);
    }
    return out;
}

std::vector<Junction> findJunctions(const std::vector<Road>& roads) {
    std::vector<Junction> out;
    for (std::size_t i = 0; i < roads.size(); ++i)
        for (std::size_t j = i + 1; j < roads.size(); ++j) {
            const Road& a = roads[i];
            const Road& b = roads[j];
            if (a.alongX != b.alongX) {
                const Point p = a.at(b.c);
                // Both spans are checked with a centimetre of slack, so a road that ends on
                // another's centre line counts as well as a full crossing.
                if (a.onCentreLine(p) && b.onCentreLine(p)) out.push_back({a.index, b.index, p});
            } else if (a.c == b.c) {
                // One road carrying on where the other ends.
                for (double e : {a.a0, a.a1})
                    if (e == b.a0 || e == b.a1) out.push_back({a.index, b.index, a.at(e)});
            }
        }
    return out;
}

// Strict comparisons: rectangles that only share an edge do not overlap, whereas contains()
// accepts points on the edge.
bool overlaps(const Rect& a, const Rect& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.z0 < b.z1 && b.z0 < a.z1; }

bool contains(const Rect& r, const Point& p) { return p[0] >= r.x0 && p[0] <= r.x1 && p[1] >= r.z0 && p[1] <= r.z1; }

}  // namespace cb::citygen
