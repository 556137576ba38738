/*
 * Answers from one source at a time, listed waypoints before children, so count() and waypoint()
 * always agree on what an index means.
 */
#include "packages/walker/walk_path.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace cb {

void WalkPath::fields(FieldVisitor& f) { f("waypoints", waypoints); }

int WalkPath::count() const {
    if (!waypoints.empty()) return static_cast<int>(waypoints.size());
    return transform() ? static_cast<int>(transform()->childCount()) : 0;
}

Transform* WalkPath::waypoint(int index) const {
    // Without list or transform count() is 0, so this also keeps getChild() from a null transform.
    if (index < 0 || index >= count()) return nullptr;
    if (!waypoints.empty()) return waypoints[static_cast<std::size_t>(index)].get();
    return transform()->getChild(static_cast<std::size_t>(index));
}

}  // namespace cb
