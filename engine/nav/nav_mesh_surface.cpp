#include "engine/nav/nav_mesh_surface.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/nav/nav_mesh_data.h"
#include "engine/nav/nav_mesh_system.h"

namespace cb {

void NavMeshSurface::fields(FieldVisitor& f) {
    f("agentRadius", agentRadius, above(0));
    f("agentHeight", agentHeight, above(0));
    f("agentMaxClimb", agentMaxClimb, atLeast(0));
    f("agentMaxSlope", agentMaxSlope, rangeBelow(0, 90), above(0));
    f("cellSize", cellSize, atLeast(0.01));
    f("cellHeight", cellHeight, atLeast(0.01));
    f("tileCells", tileCells, range(16, 1024));
    f("navMeshData", navMeshData);
}

// The builder's own rule between fields (a walker must be a few cells tall).
std::string NavMeshSurface::checkFields() const {
    if (std::string bad = settings().check(); !bad.empty()) return cat("the build settings do not fit together: ", bad);
    return {};
}

void NavMeshSurface::OnEnable() { NavMeshSystem::get().sceneChanged(gameObject()->scene()); }

void NavMeshSurface::OnDisable() {
    if (NavMeshSystem* s = NavMeshSystem::find()) s->sceneChanged(gameObject()->scene());
}

NavMeshBuildSettings NavMeshSurface::settings() const {
    NavMeshBuildSettings s;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.agentMaxClimb = agentMaxClimb;
    s.agentMaxSlope = agentMaxSlope;
    s.cellSize = cellSize;
    s.cellHeight = cellHeight;
    s.tileCells = tileCells;
    return s;
}

}  // namespace cb
