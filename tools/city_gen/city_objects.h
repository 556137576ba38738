#pragma once
// Small builders for the scene objects city_gen writes, and the one random
// source every choice of the generator draws from.
#include <cstdint>
#include <string>

#include "engine/core/json_file.h"

namespace cb::citygen {

// SplitMix64: the same numbers from the same seed on every machine and
// standard library (std's distributions are not portable).
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    double uniform(double lo, double hi);  // [lo, hi)
    int pick(int n);                       // 0 .. n-1
private:
    std::uint64_t state_;
};

// Coordinates are written to the centimetre, so the files are short and the
// same on every run.
double cm(double v);
Json vec(double x, double y, double z);

struct Box {
    double x = 0, y = 0, z = 0;     // centre
    double sx = 1, sy = 1, sz = 1;  // size
};

// A drawn box with the material named by purpose ("Road", "Building_3" …:
// materials/<name>.json).
Json meshObject(const std::string& name, const Box& b, const std::string& material, const char* mesh = "Cube");
// For a piece that only receives shadows (the ground under the whole city).
void castNoShadows(Json& object);
// Adds a static box collider of the object's drawn size.
void addCollider(Json& object, const Box& b, bool trigger = false, double height = 0, double centreY = 0);
// Makes the piece part of the navigation mesh; its top face is the walkable one.
void addWalkable(Json& object, const Box& b);
// A trigger zone carrying a tag (no drawing).
Json zoneObject(const std::string& name, const std::string& tag, double x, double z, double sx, double sz);

}  // namespace cb::citygen
