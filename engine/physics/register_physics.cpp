#include "engine/physics/register_physics.h"

#include "engine/core/type_of.h"

namespace cb {

void registerPhysicsComponents() {}

}  // namespace cb
