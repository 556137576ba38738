/*
 * Registers the Animator component type under the same name as its class.
 */
#include "engine/anim/register_anim.h"

#include "engine/anim/animator.h"
#include "engine/core/type_of.h"

namespace cb {

void registerAnimComponents() { registerComponent<Animator>("Animator"); }

}  // namespace cb
