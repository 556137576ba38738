#include "engine/anim/register_anim.h"

#include "engine/core/type_of.h"

namespace cb {

void registerAnimComponents() {}

}  // namespace cb
