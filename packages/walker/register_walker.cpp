/*
 * Registers the walker package's four component types in one call, each under a string that
 * matches its class name but doesn't follow a rename.
 */
#include "packages/walker/register_walker.h"

#include "engine/core/type_of.h"
#include "packages/walker/limb_swing.h"
#include "packages/walker/spline_walker.h"
#include "packages/walker/walk_animation_driver.h"
#include "packages/walker/walk_path.h"

namespace cb {

void registerWalkerComponents() {
    registerComponent<WalkPath>("WalkPath");
    registerComponent<SplineWalker>("SplineWalker");
    registerComponent<WalkAnimationDriver>("WalkAnimationDriver");
    registerComponent<LimbSwing>("LimbSwing");
}

}  // namespace cb
