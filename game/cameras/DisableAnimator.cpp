/*
 * Switches off the animator on its own object when disableAnimators is called, and does nothing if
 * there is none.
 */
#include "game/cameras/DisableAnimator.h"

#include "engine/anim/animator.h"

namespace cb {

void DisableAnimator::methods(MethodTable& m) { m.add("disableAnimators", &DisableAnimator::disableAnimators); }

void DisableAnimator::disableAnimators() {
    if (auto* a = gameObject()->getComponent<Animator>()) a->setEnabled(false);
}

}  // namespace cb
