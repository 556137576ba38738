/*
 * Gathers navigation sources from object trees, turns them into one geometry, and bakes that into
 * mesh data. The data carries a fingerprint of the settings and geometry, so a later comparison
 * can tell whether it still matches the scene. Geometry problems are collected per object, while a
 * failed bake returns null with one error.
 */
#include "engine/nav/nav_mesh_bake.h"

#include <cmath>
#include <cstring>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/nav/nav_mesh_data.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/nav/nav_mesh_walkable.h"

namespace cb {

namespace {

// Walks the tree depth first and skips everything under an inactive object. When not live, the
// object's and component's own flags are enough, because an inactive parent already ends the walk.
void collect(GameObject& go, bool live, NavSceneSources& out) {
    if (!(live ? go.activeInHierarchy() : go.activeSelf()) || go.isPendingDestroy()) return;
    auto on = [live](const Behaviour& b) { return live ? b.isActiveAndEnabled() : b.enabled(); };
    for (const auto& c : go.components()) {
        if (c->isPendingDestroy()) continue;
        if (auto* w = dynamic_cast<NavMeshWalkable*>(c.get()); w && on(*w)) out.walkables.push_back(w);
        if (auto* s = dynamic_cast<NavMeshSurface*>(c.get()); s && on(*s)) {
            // The first surface in walk order is used; further ones are only counted.
            if (out.surface)
                ++out.extraSurfaces;
            else
                out.surface = s;
        }
    }
    for (Transform* child : go.transform()->children()) collect(*child->gameObject(), live, out);
}

struct Hasher {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) {
            // Each byte is mixed into the running value, so the order of the calls matters as well
            // as the data.
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    template <class T>
    void put(T v) { bytes(&v, sizeof v); }
};

}  // namespace

NavSceneSources collectNavSources(const std::vector<GameObject*>& roots, bool live) {
    NavSceneSources out;
    for (GameObject* r : roots)
        if (r) collect(*r, live, out);
    return out;
}

NavGeometry collectNavGeometry(const std::vector<NavMeshWalkable*>& walkables, std::vector<std::string>& errors) {
    NavGeometry g;
    for (NavMeshWalkable* w : walkables) {
        std::string why;
        // A failing object is reported and the rest are still gathered, so one run lists the
        // problems of all of them.
        if (!w->appendWorldGeometry(g, why))
            errors.push_back(cat("object '", w->gameObject()->path(), "': component 'NavMeshWalkable': ", why));
    }
    return g;
}

std::uint64_t navFingerprint(const NavMeshBuildSettings& s, const NavGeometry& g) {
    Hasher h;
    // Every setting of the list, none by hand.
    struct Words final : FieldVisitor {
        Hasher& h;
        explicit Words(Hasher& hasher) : h(hasher) {}
        // Four bytes are read for each setting, so every field visited must be at least that wide.
        void value(const char*, ValueKind, void* v) override { h.bytes(v, 4); }
    } words(h);
    NavMeshBuildSettings copy = s;  // fields() wants a mutable record
    copy.fields(words);
    // Millimetres, so that the last bits of transform arithmetic on another
    // machine do not make a current bake look stale.
    for (float v : g.vertices) h.put(static_cast<std::int64_t>(std::llround(static_cast<double>(v) * 1000.0)));
    // The count goes in ahead of the indices; it is hashed as a size_t, so its width is part of
    // the fingerprint.
    h.put(g.triangles.size());
    for (int t : g.triangles) h.put(t);
    return h.h;
}

std::shared_ptr<NavMeshData> bakeNavMesh(const NavMeshBuildSettings& settings, const NavGeometry& geometry,
                                         std::string& error) {
    auto data = std::make_shared<NavMeshData>();
    data->settings = settings;
    data->fingerprint = navFingerprint(settings, geometry);
    const std::vector<NavTileCoord> tiles = NavMeshBuilder::tilesTouched(settings, geometry);
    // The limit is checked before any tile is built, so oversized geometry fails early.
    if (tiles.size() > static_cast<std::size_t>(kNavMaxTiles)) {
        error = cat("the walkable geometry covers ", tiles.size(), " tiles, more than ", kNavMaxTiles,
                    "; use bigger tiles");
        return nullptr;
    }
    if (!NavMeshBuilder::buildTiles(settings, geometry, tiles, data->tiles, error)) return nullptr;
    return data;
}

}  // namespace cb
