/*
 * Ties the MinimapController type to the name that data uses for it.
 */
#include "packages/minimap/register_minimap.h"

#include "engine/core/type_of.h"
#include "packages/minimap/minimap_controller.h"

namespace cb {

void registerMinimapComponents() { registerComponent<MinimapController>("MinimapController"); }

}  // namespace cb
