/*
 * Passes static mesh queries on to the navigation system. Queries look the system up with find and
 * report nothing when there is none; setting defaults goes through get instead.
 */
#include "engine/nav/nav_mesh.h"

#include <cmath>

#include "engine/nav/nav_mesh_system.h"

namespace cb {

std::optional<NavMeshHit> NavMesh::samplePosition(const Vec3& point, float maxDistance) {
    NavMeshSystem* s = NavMeshSystem::find();
    return s ? s->samplePosition(point, maxDistance) : std::nullopt;
}

bool NavMesh::calculatePath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners, float snapDistance) {
    corners.clear();
    NavMeshSystem* s = NavMeshSystem::find();
    // The corners are already cleared, so a refused snap distance, such as 0 or NaN, also leaves
    // none behind.
    if (!s || !std::isfinite(snapDistance) || snapDistance <= 0) return false;
    return s->calculatePath(from, to, Vec3(snapDistance), corners);
}

bool NavMesh::hasMesh() {
    NavMeshSystem* s = NavMeshSystem::find();
    return s && s->sync();
}

void NavMesh::setDefaultBuildSettings(const NavMeshBuildSettings& settings) {
    NavMeshSystem::get().setDefaultSettings(settings);
}

}  // namespace cb
