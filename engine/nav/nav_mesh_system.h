#pragma once
// The engine's one navigation mesh, made of the tiles of every loaded scene
// that has walkable geometry or a baked mesh, the queries on it and the crowd
// that walks agents over it.
//
// A scene's tiles come and go with the scene: when its walkables or surface
// change (it was switched in, unloaded, or an object was toggled) the scene is
// marked, and the next query or the end of the frame replaces its tiles.
// Agents notice through version() and pending(): polygons they hold from
// before a change belong to a mesh that is gone.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/system.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_builder.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;
class dtCrowd;

namespace cb {

class Scene;
class NavMeshAgent;
class NavMeshData;

class NavMeshSystem final : public EngineSystem {
public:
    static constexpr int kQueryNodes = 8192;
    static constexpr int kDefaultCrowdCapacity = 128;
    static constexpr float kCrowdMaxAgentRadius = 2.0f;
    static constexpr int kMaxPathPolys = 2048;
    static constexpr int kMaxCorners = 256;

    NavMeshSystem();
    ~NavMeshSystem() override;

    static SystemEntry entry();
    // The running engine's system: null / required.
    static NavMeshSystem* find();
    static NavMeshSystem& get();

    // Walks the agents: those on their own first, then the crowd in one step.
    void afterLateUpdate() override;

    // ---- sources ----
    void sceneChanged(const Scene* scene);
    // Settings for scenes built at load that have no NavMeshSurface.
    void setDefaultSettings(const NavMeshBuildSettings& s) { defaults_ = s; }
    const NavMeshBuildSettings& defaultSettings() const { return defaults_; }
    // Agents the crowd can hold; takes effect when the crowd is next made.
    void setCrowdCapacity(int n) { crowdCapacity_ = n; }

    // Brings the mesh up to date with the scenes; true when there is any.
    bool sync();
    // Moves on whenever tiles are added or removed.
    std::uint64_t version() const { return version_; }
    // A scene changed and its tiles will be replaced at the next sync.
    bool pending() const { return !dirty_.empty(); }
    bool hasMesh() const { return tileCount_ > 0; }
    std::size_t tileCount() const { return tileCount_; }

    // ---- queries (after sync) ----
    dtNavMeshQuery* query() const { return query_; }
    const dtQueryFilter& filter() const { return *filter_; }
    // Nearest polygon within a box of half extents around `p`.
    bool nearest(const Vec3& p, const Vec3& halfExtents, unsigned int& ref, Vec3& onMesh) const;
    std::optional<NavMeshHit> samplePosition(const Vec3& p, float maxDistance);
    // Corners of the shortest path from one point to another, each snapped to
    // the mesh within `snap` (half extents); false when either is off the mesh.
    bool calculatePath(const Vec3& from, const Vec3& to, const Vec3& snap, std::vector<Vec3>& corners);

    // The straight path through `polys` from one point to another, into `out`
    // (cleared first, at most kMaxCorners, no allocation once `out` has room).
    void straightPath(const Vec3& from, const Vec3& to, const unsigned int* polys, int count, std::vector<Vec3>& out);

    // ---- agents ----
    void addAgent(NavMeshAgent& a);
    void removeAgent(NavMeshAgent& a);
    // Null until a mesh exists; remade (emptied) when the mesh is remade.
    dtCrowd* crowd() const { return crowd_; }
    int crowdCapacity() const { return crowdCapacity_; }

private:
    struct SceneTiles {
        std::string name;
        std::vector<unsigned int> refs;  // dtTileRef
        std::vector<std::unique_ptr<unsigned char[]>> bytes;
    };
    void removeSceneTiles(int handle);
    void addSceneTiles(int handle, const Scene& scene);
    std::shared_ptr<const NavMeshData> sceneData(const Scene& scene);
    bool ensureMesh(float tileSize, const std::string& sceneName);
    void freeMesh();

    NavMeshBuildSettings defaults_;
    int crowdCapacity_ = kDefaultCrowdCapacity;
    dtNavMesh* mesh_ = nullptr;
    float meshTileSize_ = 0;
    dtNavMeshQuery* query_ = nullptr;
    dtQueryFilter* filter_ = nullptr;
    dtCrowd* crowd_ = nullptr;
    std::size_t tileCount_ = 0;
    std::uint64_t version_ = 1;
    std::vector<int> dirty_;                 // scene handles
    std::map<int, SceneTiles> scenes_;       // by scene handle
    std::map<std::uint64_t, int> tileOwner_; // tile key -> scene handle
    std::vector<NavMeshAgent*> agents_;
    std::vector<unsigned int> pathScratch_;
    std::vector<float> cornerScratch_;
    bool syncing_ = false;
};

}  // namespace cb
