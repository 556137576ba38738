#pragma once
// Queries on the navigation mesh of the loaded scenes, for code that has no
// agent (spawners, tools). Without a mesh every query finds nothing.
#include <optional>
#include <vector>

#include "engine/core/math.h"

namespace cb {

struct NavMeshBuildSettings;

struct NavMeshHit {
    Vec3 position{0, 0, 0};
    float distance = 0;
};

class NavMesh {
public:
    // The mesh point nearest `point` within `maxDistance` (all areas).
    static std::optional<NavMeshHit> samplePosition(const Vec3& point, float maxDistance);
    // Corners of the shortest path between the mesh points within
    // `snapDistance` of `from` and `to`; false (no corners) when there is none.
    static bool calculatePath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners, float snapDistance = 2.0f);
    static bool hasMesh();
    // Settings for scenes built at load that have no NavMeshSurface.
    static void setDefaultBuildSettings(const NavMeshBuildSettings& s);
};

}  // namespace cb
