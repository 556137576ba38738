/*
 * Turns a box or a triangle list into world-space triangles for the navigation mesh, and marks the
 * scene when the component is switched on or off. checkFields holds the rules for the data, and
 * appendWorldGeometry applies them again before writing. Many walkables share one NavGeometry,
 * each appending its vertices and shifting its indices past those already there.
 */
#include "engine/nav/nav_mesh_walkable.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/nav/nav_mesh_builder.h"
#include "engine/nav/nav_mesh_system.h"

namespace cb {

namespace {

void put(NavGeometry& g, const Vec3& v) {
    g.vertices.push_back(v.x);
    g.vertices.push_back(v.y);
    g.vertices.push_back(v.z);
}

// A mirroring transform (negative scale) turns every face inside out; undo
// that so the side that faced up in the data still does.
void keepFacingUp(NavGeometry& g, const Mat4& m, std::size_t appended) {
    // A scale of (-1, 1, 1) has a negative determinant and needs the swap; (-1, 1, -1) is a half
    // turn and does not. Only the last `appended` indices are touched, so this must run right
    // after they are pushed.
    if (glm::determinant(glm::mat3(m)) >= 0) return;
    for (std::size_t i = g.triangles.size() - appended; i < g.triangles.size(); i += 3)
        std::swap(g.triangles[i + 1], g.triangles[i + 2]);
}

}  // namespace

void NavMeshWalkable::fields(FieldVisitor& f) {
    f("center", center, finite());
    f("size", size, finite());
    f("vertices", vertices, finite());
    f("triangles", triangles);
}

std::string NavMeshWalkable::checkFields() const {
    if (triangles.empty()) {
        // An empty triangle list means the box is used. Height 0 is allowed and gives a flat
        // sheet.
        if (size.x <= 0 || size.y < 0 || size.z <= 0)
            return "field 'size': a box needs a positive width and depth and a height of 0 or more";
        return {};
    }
    if (triangles.size() % 3 != 0) return cat("field 'triangles': ", triangles.size(), " indices do not make whole triangles");
    for (std::size_t i = 0; i < vertices.size(); ++i)
        if (!isFinite(vertices[i])) return cat("field 'vertices': vertex ", i, " is not a finite point");
    for (int t : triangles)
        if (t < 0 || static_cast<std::size_t>(t) >= vertices.size())
            return cat("field 'triangles': index ", t, " is outside the ", vertices.size(), " vertices");
    return {};
}

void NavMeshWalkable::OnEnable() {
    if (NavMeshSystem* s = NavMeshSystem::find()) s->sceneChanged(gameObject()->scene());
}

void NavMeshWalkable::OnDisable() {
    if (NavMeshSystem* s = NavMeshSystem::find()) s->sceneChanged(gameObject()->scene());
}

bool NavMeshWalkable::appendWorldGeometry(NavGeometry& g, std::string& error) const {
    const Mat4 m = transform()->localToWorld();
    auto world = [&](const Vec3& p) { return Vec3(m * Vec4(p, 1.0f)); };
    // Taken before any vertex is added: with 24 floats present, base is 8 and local corner 0
    // becomes index 8.
    const int base = static_cast<int>(g.vertices.size() / 3);

    // Data was checked at load; code may have changed the shape since.
    error = checkFields();
    // A NaN size slips through the comparisons in checkFields, which does not look at the centre
    // at all.
    if (error.empty() && (!isFinite(center) || !isFinite(size))) error = "field 'size': the box must be finite";
    if (!error.empty()) return false;
    if (triangles.empty()) {
        const Vec3 lo = center - size * 0.5f, hi = center + size * 0.5f;
        // Corners 0-3 on the bottom, 4-7 above them.
        const Vec3 c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z},
                           {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
        // Faces wound outward, so only the top faces up; a flat box is its top alone.
        static constexpr int kBox[] = {4, 7, 6, 4, 6, 5, 0, 1, 2, 0, 2, 3, 0, 4, 5, 0, 5, 1,
                                       1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0};
        // The first six entries of kBox are the top face. A flat box still adds all eight corners
        // but uses only the upper four.
        const int count = size.y > 0 ? 36 : 6;
        for (const Vec3& v : c) put(g, world(v));
        for (int i = 0; i < count; ++i) g.triangles.push_back(base + kBox[i]);
        keepFacingUp(g, m, static_cast<std::size_t>(count));
        return true;
    }

    for (const Vec3& v : vertices) put(g, world(v));
    for (int t : triangles) g.triangles.push_back(base + t);
    keepFacingUp(g, m, triangles.size());
    return true;
}

}  // namespace cb
