#include "packages/walker/walk_animation_driver.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace cb {

void WalkAnimationDriver::fields(FieldVisitor& f) { f("speedParameter", speedParameter); }

void WalkAnimationDriver::LateUpdate() {
    // Looked up again while missing: the parts may be added after this one.
    if (!walker_) walker_ = getComponent<SplineWalker>();
    if (!animator_) animator_ = getComponent<Animator>();
    if (!walker_ || !animator_) {
        if (!reported_)
            Log::error(cat("WalkAnimationDriver '", gameObject()->path(), "': needs ",
                           walker_ ? "an Animator" : "a SplineWalker", " on its object"));
        reported_ = true;
        return;
    }
    animator_->setFloat(speedParameter, walker_->currentSpeed());
}

}  // namespace cb
