#include "engine/nav/nav_mesh_surface.h"

#include "engine/core/game_object.h"
#include "engine/nav/nav_mesh_data.h"
#include "engine/nav/nav_mesh_system.h"

namespace cb {

void NavMeshSurface::fields(FieldVisitor& f) {
    f("agentRadius", agentRadius);
    f("agentHeight", agentHeight);
    f("agentMaxClimb", agentMaxClimb);
    f("agentMaxSlope", agentMaxSlope);
    f("cellSize", cellSize);
    f("cellHeight", cellHeight);
    f("tileCells", tileCells);
    f("navMeshData", navMeshData);
}

void NavMeshSurface::OnEnable() {
    if (NavMeshSystem* s = NavMeshSystem::find()) s->sceneChanged(gameObject()->scene());
}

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
