#include "engine/nav/nav_mesh_surface.h"

#include "engine/core/game_object.h"
#include "engine/nav/nav_mesh_data.h"
#include "engine/nav/nav_mesh_system.h"

namespace cb {

void NavMeshSurface::fields(FieldVisitor& f) {
    build.fields(f);  // flat: "agentRadius" and the rest sit on the surface itself
    f("navMeshData", navMeshData);
}

void NavMeshSurface::OnEnable() {
    if (NavMeshSystem* s = NavMeshSystem::find()) s->sceneChanged(gameObject()->scene());
}

void NavMeshSurface::OnDisable() {
    if (NavMeshSystem* s = NavMeshSystem::find()) s->sceneChanged(gameObject()->scene());
}

}  // namespace cb
