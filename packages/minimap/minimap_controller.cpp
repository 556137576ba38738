/*
 * Each LateUpdate turns the followed transform into a scaled map position and a compass heading.
 */
#include "packages/minimap/minimap_controller.h"

#include <cmath>

namespace cb {

void MinimapController::fields(FieldVisitor& f) {
    f("player", player);
    f("worldUnitsPerMapUnit", worldUnitsPerMapUnit);
}

void MinimapController::LateUpdate() {
    if (!player) return;
    const Vec3 p = player->position();
    const float scale = worldUnitsPerMapUnit > 0 ? worldUnitsPerMapUnit : 1.0f;
    mapPosition_ = Vec2(p.x, p.z) / scale;
    const Vec3 fwd = player->forward();
    // With x first the angle runs from +z towards +x; facing -x gives -90, stored as 270.
    heading_ = glm::degrees(std::atan2(fwd.x, fwd.z));
    if (heading_ < 0) heading_ += 360.0f;
}

}  // namespace cb
