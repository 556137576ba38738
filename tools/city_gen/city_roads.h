#pragma once
// Roads of a description in the form the generator works with: an axis, the
// fixed coordinate of the centre line and the span along it.
#include <vector>

#include "tools/city_gen/city_description.h"

namespace cb::citygen {

struct Road {
    int index = 0;
    const RoadDesc* desc = nullptr;
    bool alongX = true;  // runs east-west (centre line z = c), else north-south (x = c)
    double c = 0;        // the fixed coordinate
    double a0 = 0, a1 = 0;  // span along the axis, a0 < a1
    double width = 14;
    int travel = 0;  // one-way: +1 driven towards a1, -1 towards a0; 0 two-way
    bool sidewalks = true;

    Rect rect() const;
    // World point at `along` on the centre line, shifted `across` to the
    // +z (east-west road) or +x (north-south road) side.
    Point at(double along, double across = 0) const;
    double alongOf(const Point& p) const { return alongX ? p[0] : p[1]; }
    double acrossOf(const Point& p) const { return alongX ? p[1] : p[0]; }
    bool onCentreLine(const Point& p, double eps = 0.01) const;
};

struct Junction {
    int a = 0, b = 0;  // the two roads
    Point at{};
};

std::vector<Road> buildRoads(const CityDescription& d);
// Every point where two roads' centre lines meet (crossings, T-junctions and
// one road continuing another).
std::vector<Junction> findJunctions(const std::vector<Road>& roads);

bool overlaps(const Rect& a, const Rect& b);
bool contains(const Rect& r, const Point& p);

}  // namespace cb::citygen
