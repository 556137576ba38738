#include "engine/nav/nav_mesh_surface.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/nav/nav_mesh_data.h"
#include "engine/nav/nav_mesh_system.h"

namespace cb {

void NavMeshSurface::fields(FieldVisitor& f) {
    build.fields(f);  // flat: "agentRadius" and the rest sit on the surface itself
    f("navMeshData", navMeshData);
}

// The builder's own rule between fields (a walker must be a few cells tall).
std::string NavMeshSurface::checkFields() const {
    if (std::string bad = settings().check(); !bad.empty()) return cat("the build settings do not fit together: ", bad);
    return {};
}

void NavMeshSurface::OnEnable() {
    if (NavMeshSystem* s = NavMeshSystem::find()) s->sceneChanged(gameObject()->scene());
}

void NavMeshSurface::OnDisable() {
    if (NavMeshSystem* s = NavMeshSystem::find()) s->sceneChanged(gameObject()->scene());
}

}  // namespace cb
