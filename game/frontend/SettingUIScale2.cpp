/*
 * Compares a marker's position with a reference point once a frame and changes the target's scale
 * by one step. Update passes the fields to ScaleTowards, which asks Direction for the sign and
 * lets step apply it; SettingUIScale calls the same function.
 */
#include "game/frontend/SettingUIScale2.h"

#include "engine/core/log.h"

namespace cb {
namespace {

void step(const Ref<GameObject>& target, int direction, Vec3 by) {
    if (!target || direction == 0) return;
    Transform* t = target->transform();
    t->setLocalScale(t->localScale() + by * static_cast<float>(direction));
}

}  // namespace

void SettingUIScale2::ScaleTowards(bool enabled, bool debugMode, const Ref<GameObject>& target, int scaleType,
                                   const Ref<Transform>& reference, Transform* marker, Vec3 by) {
    if (!marker) return;
    const Vec3 p = marker->position();
    // Logged before the enabled check, so the marker can be watched while scaling is off.
    if (debugMode) Log::error(cat("SettingUIScale: marker at ", p.x, ", ", p.y, ", ", p.z));
    if (!enabled || !reference) return;
    step(target, Direction(p, reference->position(), scaleType), by);
}

int SettingUIScale2::Direction(Vec3 p, Vec3 r, int scaleType) {
    // Matching on either axis is enough to stop.
    if (p.x == r.x || p.y == r.y) return 0;
    const bool right = p.x > r.x, above = p.y > r.y;
    // Right and above gives +1 for type 0 and -1 for type 1, left and below the reverse; the two
    // mixed quadrants shrink for both types.
    if (right && above) return scaleType == 0 ? 1 : -1;
    if (!right && !above) return scaleType == 1 ? 1 : -1;
    return -1;
}

void SettingUIScale2::fields(FieldVisitor& f) {
    f("_enabled", _enabled);
    f("debugMode", debugMode);
    f("objectToScale", objectToScale);
    f("scaleType", scaleType, range(0, 1));
    f("referenceObjectTransform", referenceObjectTransform);
    f("scaleVector", scaleVector, finite());
}

void SettingUIScale2::Update() {
    ScaleTowards(_enabled, debugMode, objectToScale, scaleType, referenceObjectTransform, m_Transform.get(),
                 scaleVector);
}

}  // namespace cb
