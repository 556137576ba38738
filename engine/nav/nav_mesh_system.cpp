/*
 * Keeps one Detour mesh in step with the loaded scenes, answers path queries on it and walks the
 * agents. Changed scenes are only queued by handle; sync() then drops their old tiles, adds new
 * ones from a baked file or a fresh build, and tells the agents. samplePosition and calculatePath
 * sync by themselves, while nearest and straightPath use the mesh as it stands. Mesh, query and
 * crowd are made together and freed together, so a pointer to one of them must not be kept across
 * a sync.
 */
#include "engine/nav/nav_mesh_system.h"

#include <algorithm>
#include <cmath>

#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_bake.h"
#include "engine/nav/nav_mesh_data.h"
#include "engine/nav/nav_mesh_surface.h"

namespace cb {

namespace {

Scene* loadedScene(int handle) {
    for (Scene* s : Engine::current().loadedScenes())
        if (s->handle == handle && s->isLoaded()) return s;
    return nullptr;
}

}  // namespace

NavMeshSystem::NavMeshSystem() : filter_(new dtQueryFilter()) {
    filter_->setIncludeFlags(kNavWalkFlag);
    filter_->setExcludeFlags(0);
    // Both buffers get their full size once, matching the limits handed to Detour, so queries need
    // not grow them. A corner takes three floats: 256 corners make 768.
    pathScratch_.resize(kMaxPathPolys);
    cornerScratch_.resize(3 * kMaxCorners);
}

NavMeshSystem::~NavMeshSystem() {
    // Members are destroyed after this body, so the tile bytes in scenes_ are still alive while
    // the mesh pointing at them goes.
    freeMesh();
    delete filter_;
}

NavMeshSystem* NavMeshSystem::find() { return Engine::exists() ? Engine::current().system<NavMeshSystem>() : nullptr; }

SystemEntry NavMeshSystem::entry() { return systemEntry<NavMeshSystem>("NavMeshSystem"); }

NavMeshSystem& NavMeshSystem::get() {
    if (NavMeshSystem* s = find()) return *s;
    missingSystem("NavMeshSystem");
}

// Detour's free functions accept null, so this also cleans up a half-finished ensureMesh. It
// leaves scenes_, tileOwner_ and tileCount_ alone: outside the destructor, call it only when no
// tiles are loaded.
void NavMeshSystem::freeMesh() {
    dtFreeCrowd(crowd_);
    dtFreeNavMeshQuery(query_);
    // Tiles are ours (added without Detour's free flag): the mesh goes first.
    dtFreeNavMesh(mesh_);
    crowd_ = nullptr;
    query_ = nullptr;
    mesh_ = nullptr;
    meshTileSize_ = 0;
}

void NavMeshSystem::sceneChanged(const Scene* scene) {
    if (!scene) return;
    // Only the handle is kept, since the scene may be gone by the next sync. A scene marked
    // several times before then is rebuilt once.
    if (std::find(dirty_.begin(), dirty_.end(), scene->handle) == dirty_.end()) dirty_.push_back(scene->handle);
}

bool NavMeshSystem::sync() {
    // A query made while a sync is running, say from meshChanged(), comes back here and gets the
    // mesh as it stands instead of starting a second replacement.
    if (dirty_.empty() || syncing_) return tileCount_ > 0;
    syncing_ = true;
    std::vector<int> dirty;
    // Marks made from here on land in the emptied list and wait for the next sync.
    dirty.swap(dirty_);
    // All removals first, so a scene may take over tiles another just left.
    for (int h : dirty) removeSceneTiles(h);
    // A handle without a loaded scene is skipped, so an unloaded scene just stays removed.
    for (int h : dirty)
        if (Scene* s = loadedScene(h)) addSceneTiles(h, *s);
    ++version_;
    // Agents are told after the version has moved on. meshChanged() must not add or remove agents,
    // as that would break this loop.
    for (NavMeshAgent* a : agents_) a->meshChanged();
    syncing_ = false;
    return tileCount_ > 0;
}

void NavMeshSystem::removeSceneTiles(int handle) {
    auto it = scenes_.find(handle);
    if (it == scenes_.end()) return;
    // mesh_ needs no null check: a ref is recorded only after ensureMesh succeeded, and the mesh
    // is not remade while tiles are counted.
    for (unsigned int ref : it->second.refs) {
        // The coordinates have to be read first, because removeTile clears the tile's header.
        // Detour's tile y is the z of our grid.
        if (const dtMeshTile* t = mesh_->getTileByRef(ref); t && t->header)
            tileOwner_.erase(NavTileCoord{t->header->x, t->header->y}.key());
        mesh_->removeTile(ref, nullptr, nullptr);
        --tileCount_;
    }
    // Frees the tile bytes, now that Detour has let go of them.
    scenes_.erase(it);
}

std::shared_ptr<const NavMeshData> NavMeshSystem::sceneData(const Scene& scene) {
    NavSceneSources src = collectNavSources(scene.rootObjects(), true);
    if (!src.surface && src.walkables.empty()) return nullptr;
    if (src.extraSurfaces > 0)
        Log::warning(cat("scene '", scene.name, "': ", src.extraSurfaces + 1,
                         " NavMeshSurface components; only the first one's mesh is used"));
    std::vector<std::string> errors;
    NavGeometry geometry = collectNavGeometry(src.walkables, errors);
    for (const std::string& e : errors) Log::error(cat("scene '", scene.name, "': ", e, "; left out of the navigation mesh"));

    if (src.surface && src.surface->navMeshData) {
        std::shared_ptr<const NavMeshData> baked = src.surface->navMeshData;
        // A scene stripped of its walkables keeps its bake as the only truth.
        if (!src.walkables.empty() && navFingerprint(baked->settings, geometry) != baked->fingerprint)
            Log::warning(cat("scene '", scene.name, "': the baked navigation mesh '", baked->path,
                             "' was made from other walkable geometry or settings; bake it again with nav_bake"));
        return baked;
    }
    std::string error;
    auto built = bakeNavMesh(src.surface ? src.surface->settings() : defaults_, geometry, error);
    if (!built)
        Log::error(cat("scene '", scene.name, "': no navigation mesh: ", error));
    else
        Log::info(cat("scene '", scene.name, "': navigation mesh built at load (", built->tiles.size(),
                      " tiles); a file baked by nav_bake loads faster"));
    return built;
}

void NavMeshSystem::addSceneTiles(int handle, const Scene& scene) {
    std::shared_ptr<const NavMeshData> data = sceneData(scene);
    // Without data, without tiles or with an unfitting tile size the scene gets no record at all,
    // and removeSceneTiles later finds nothing to do.
    if (!data || data->tiles.empty() || !ensureMesh(data->settings.tileSize(), scene.name)) return;
    SceneTiles& rec = scenes_[handle];
    rec.name = scene.name;
    for (const NavTileData& t : data->tiles) {
        const std::uint64_t key = t.coord.key();
        // The scene that took the tile first keeps it; the other tiles of this scene are still
        // added.
        if (auto owner = tileOwner_.find(key); owner != tileOwner_.end()) {
            Log::error(cat("scene '", scene.name, "': navigation tile (", t.coord.x, ", ", t.coord.z,
                           ") is already taken by scene '", scenes_[owner->second].name,
                           "'; walkable geometry of two scenes must not share a tile"));
            continue;
        }
        // Detour writes its links into the tile, and a baked asset may be
        // shared by later loads of the scene: each load gets its own copy.
        std::unique_ptr<unsigned char[]> bytes(new unsigned char[static_cast<std::size_t>(t.size)]);
        std::copy(t.bytes.get(), t.bytes.get() + t.size, bytes.get());
        dtTileRef ref = 0;
        const dtStatus st = mesh_->addTile(bytes.get(), t.size, 0, 0, &ref);
        if (dtStatusFailed(st)) {
            Log::error(cat("scene '", scene.name, "': navigation tile (", t.coord.x, ", ", t.coord.z,
                           ") could not be added (Detour status ", st, ")"));
            continue;
        }
        // Ref, bytes, owner and count change together, and removeSceneTiles undoes the same four.
        // Moving the pointer leaves the block where it is, so Detour's pointer into it stays good.
        rec.refs.push_back(ref);
        rec.bytes.push_back(std::move(bytes));
        tileOwner_[key] = handle;
        ++tileCount_;
    }
}

bool NavMeshSystem::ensureMesh(float tileSize, const std::string& sceneName) {
    if (mesh_ && std::fabs(meshTileSize_ - tileSize) <= 1e-4f * tileSize) return true;
    // A new tile size is accepted only on an empty mesh. If the sole scene goes from 10 m to 20 m
    // tiles, sync has already removed its old ones, the count is 0 and the mesh is remade.
    if (mesh_ && tileCount_ > 0) {
        Log::error(cat("scene '", sceneName, "': its navigation tiles are ", tileSize, " m wide, the loaded ones ",
                       meshTileSize_, " m; give every scene the same cellSize and tileCells"));
        return false;
    }
    freeMesh();
    mesh_ = dtAllocNavMesh();
    dtNavMeshParams p{};
    // The grid starts at the world origin for every scene: with 10 m tiles, Detour looks for a
    // point at x = 25 in column 2.
    p.orig[0] = p.orig[1] = p.orig[2] = 0;
    p.tileWidth = p.tileHeight = tileSize;
    p.maxTiles = kNavMaxTiles;
    p.maxPolys = kNavMaxPolysPerTile;
    query_ = dtAllocNavMeshQuery();
    crowd_ = dtAllocCrowd();
    if (!mesh_ || dtStatusFailed(mesh_->init(&p)) || !query_ || dtStatusFailed(query_->init(mesh_, kQueryNodes))) {
        Log::error("navigation mesh: Detour could not be set up");
        freeMesh();
        return false;
    }
    // Losing the crowd is not fatal: crowd_ goes back to null, queries keep working and
    // afterLateUpdate leaves out the crowd step.
    if (!crowd_ || !crowd_->init(std::max(1, crowdCapacity_), kCrowdMaxAgentRadius, mesh_)) {
        Log::error("navigation mesh: the crowd could not be set up; agents walk on their own");
        dtFreeCrowd(crowd_);
        crowd_ = nullptr;
    } else {
        // The crowd steers by filters of its own, not by filter_, so the walk flag is set again
        // here.
        crowd_->getEditableFilter(0)->setIncludeFlags(kNavWalkFlag);
    }
    meshTileSize_ = tileSize;
    return true;
}

bool NavMeshSystem::nearest(const Vec3& p, const Vec3& halfExtents, unsigned int& ref, Vec3& onMesh) const {
    ref = 0;
    if (!query_ || tileCount_ == 0 || !isFinite(p)) return false;
    float out[3];
    dtPolyRef r = 0;
    // Detour reports success with a zero ref when the box holds no polygon, hence the second test.
    // On failure onMesh is left untouched.
    if (dtStatusFailed(query_->findNearestPoly(&p.x, &halfExtents.x, filter_, &r, out)) || !r) return false;
    ref = r;
    onMesh = Vec3(out[0], out[1], out[2]);
    return true;
}

std::optional<NavMeshHit> NavMeshSystem::samplePosition(const Vec3& p, float maxDistance) {
    if (!isFinite(p) || !std::isfinite(maxDistance) || maxDistance < 0 || !sync()) return std::nullopt;
    // Detour wants a box with some size; a zero distance still finds a point
    // lying exactly on the mesh.
    const float r = std::max(maxDistance, 1e-3f);
    unsigned int ref;
    Vec3 onMesh;
    if (!nearest(p, Vec3(r, r, r), ref, onMesh)) return std::nullopt;
    const float d = glm::distance(p, onMesh);
    // The search box reaches farther at its corners than maxDistance. With a distance of 1, a
    // point off by (0.9, 0.9, 0) is inside the box but about 1.27 away, and is refused.
    if (d > maxDistance + 1e-4f) return std::nullopt;
    return NavMeshHit{onMesh, d};
}

// Pulls the polygon corridor tight into corner points. The polygons must come from the present
// mesh, as nothing is synced here. On failure `out` stays empty; a path with too many corners is
// cut off, not refused.
void NavMeshSystem::straightPath(const Vec3& from, const Vec3& to, const unsigned int* polys, int count,
                                 std::vector<Vec3>& out) {
    out.clear();
    if (!query_ || count <= 0) return;
    int n = 0;
    if (dtStatusFailed(query_->findStraightPath(&from.x, &to.x, polys, count, cornerScratch_.data(), nullptr, nullptr,
                                                &n, kMaxCorners, 0)))
        return;
    for (int i = 0; i < n; ++i) out.emplace_back(cornerScratch_[3 * i], cornerScratch_[3 * i + 1], cornerScratch_[3 * i + 2]);
}

bool NavMeshSystem::calculatePath(const Vec3& from, const Vec3& to, const Vec3& snap, std::vector<Vec3>& corners) {
    corners.clear();
    if (!sync()) return false;
    unsigned int a, b;
    Vec3 pa, pb;
    if (!nearest(from, snap, a, pa) || !nearest(to, snap, b, pb)) return false;
    int n = 0;
    const dtStatus st = query_->findPath(a, b, &pa.x, &pb.x, filter_, pathScratch_.data(), &n, kMaxPathPolys);
    if (dtStatusFailed(st) || n == 0) return false;
    Vec3 end = pb;
    // When the goal cannot be reached, findPath still succeeds with a corridor to the polygon
    // nearest to it. The end then moves onto that last polygon, so the result is true with a path
    // that stops short of `to`.
    if (pathScratch_[static_cast<std::size_t>(n - 1)] != b)
        query_->closestPointOnPoly(pathScratch_[static_cast<std::size_t>(n - 1)], &pb.x, &end.x, nullptr);
    straightPath(pa, end, pathScratch_.data(), n, corners);
    return !corners.empty();
}

void NavMeshSystem::addAgent(NavMeshAgent& a) {
    // A second entry would simulate the agent twice a frame. The pointer is not owned, so an agent
    // must be removed before it is destroyed.
    if (std::find(agents_.begin(), agents_.end(), &a) == agents_.end()) agents_.push_back(&a);
}

void NavMeshSystem::removeAgent(NavMeshAgent& a) {
    // Order kept: the crowd and the walkers are stepped in a repeatable order.
    agents_.erase(std::remove(agents_.begin(), agents_.end(), &a), agents_.end());
}

void NavMeshSystem::afterLateUpdate() {
    sync();
    if (tileCount_ == 0 || agents_.empty()) return;
    const float dt = Engine::current().time().deltaTime;
    bool anyInCrowd = false;
    for (NavMeshAgent* a : agents_) {
        a->simulate(dt);
        anyInCrowd |= a->inCrowd();
    }
    // With no time passed the crowd stands still, though simulate() has already run for each
    // agent.
    if (!anyInCrowd || !crowd_ || dt <= 0) return;
    crowd_->update(dt, nullptr);
    for (NavMeshAgent* a : agents_)
        if (a->inCrowd()) a->afterCrowdUpdate(dt);
}

}  // namespace cb
