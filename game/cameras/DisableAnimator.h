#pragma once
// Switches off the animator on its own object, for an animation event at the
// end of a one-off clip.
#include "engine/core/engine.h"

namespace cb {

class DisableAnimator : public Behaviour {
public:
    static void methods(MethodTable& m);
    void disableAnimators();
};

}  // namespace cb
