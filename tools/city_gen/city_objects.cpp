#include "tools/city_gen/city_objects.h"

#include <cmath>
#include <string_view>
#include <nlohmann/json.hpp>

namespace cb::citygen {

std::uint64_t Rng::next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Rng::uniform(double lo, double hi) {
    // The top 53 bits fill a double exactly, and scaling by 2^-53 keeps the unit value below 1.
    const double unit = static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
    return lo + (hi - lo) * unit;
}

// With n of 1 or less nothing is drawn, so the sequence does not advance.
int Rng::pick(int n) { return n <= 1 ? 0 : static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

double cm(double v) {
    const double r = std::round(v * 100.0) / 100.0;
    return r == 0 ? 0.0 : r;  // no "-0.0" in the files
}

namespace {
constexpr double kFlatPiece = 0.3;  // m: no thicker than a kerb
}  // namespace

Json vec(double x, double y, double z) { return Json::array({cm(x), cm(y), cm(z)}); }

Json meshObject(const std::string& name, const Box& b, const std::string& material, const char* mesh) {
    Json renderer = {{"type", "MeshRenderer"}, {"materials", Json::array({"materials/" + material + ".json"})}};
    // Roads, pavements, lawns and water are flat slabs: what they would cast
    // falls on the ground they cover, so they stay out of the shadow map.
    if (b.sy <= kFlatPiece && std::string_view(mesh) == "Cube") renderer["castShadows"] = false;
    return {{"name", name},
            {"position", vec(b.x, b.y, b.z)},
            {"components", Json::array({Json{{"type", "MeshFilter"}, {"mesh", mesh}, {"size", vec(b.sx, b.sy, b.sz)}},
                                        std::move(renderer)})}};
}

void castNoShadows(Json& object) {
    for (Json& c : object["components"])
        if (c["type"] == "MeshRenderer") c["castShadows"] = false;
}

// A positive `height` replaces the drawn height, and `centreY` is an offset from the object's own
// position.
void addCollider(Json& object, const Box& b, bool trigger, double height, double centreY) {
    Json c = {{"type", "BoxCollider"}, {"size", vec(b.sx, height > 0 ? height : b.sy, b.sz)}};
    if (centreY != 0) c["center"] = vec(0, centreY, 0);
    if (trigger) c["isTrigger"] = true;
    object["components"].push_back(std::move(c));
}

// For a road 0.02 high the slab's centre is at -0.09, which puts its top at 0.01, level with the
// drawn top.
void addWalkable(Json& object, const Box& b) {
    // A slab 0.2 deep whose top is the drawn top, so thin pieces still voxelise.
    object["components"].push_back(
        {{"type", "NavMeshWalkable"}, {"size", vec(b.sx, 0.2, b.sz)}, {"center", vec(0, b.sy / 2 - 0.1, 0)}});
}

// Centred at y = 1 and 4 high, the zone spans y from -1 to 3.
Json zoneObject(const std::string& name, const std::string& tag, double x, double z, double sx, double sz) {
    return {{"name", name},
            {"tag", tag},
            {"position", vec(x, 1, z)},
            {"components", Json::array({Json{{"type", "BoxCollider"}, {"size", vec(sx, 4, sz)}, {"isTrigger", true}}})}};
}

}  // namespace cb::citygen
