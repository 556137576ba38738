/*
 * Makes the walkable, surface and agent components known to the engine under their string names
 * and sets the function that loads `NavMeshData` assets.
 */
#include "engine/nav/register_nav.h"

#include "engine/core/type_of.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_data.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/nav/nav_mesh_walkable.h"

namespace cb {

void registerNavComponents() {
    registerComponent<NavMeshWalkable>("NavMeshWalkable");
    registerComponent<NavMeshSurface>("NavMeshSurface");
    registerComponent<NavMeshAgent>("NavMeshAgent");
    setAssetLoader<NavMeshData>(loadNavMeshDataAsset);
}

}  // namespace cb
