/*
 * Hands its fields to SettingUIScale2::ScaleTowards once a frame, so both components follow one
 * rule.
 */
#include "game/frontend/SettingUIScale.h"

#include "game/frontend/SettingUIScale2.h"

namespace cb {

void SettingUIScale::fields(FieldVisitor& f) {
    f("_enabled", _enabled);
    f("debugMode", debugMode);
    f("objectToScale", objectToScale);
    f("scaleType", scaleType, range(0, 1));
    f("referenceObjectTransform", referenceObjectTransform);
}

void SettingUIScale::Update() {
    // _enabled is passed on rather than tested here, because the debug log runs even while scaling
    // is off.
    SettingUIScale2::ScaleTowards(_enabled, debugMode, objectToScale, scaleType, referenceObjectTransform, transform(),
                                  Vec3{0.01f, 0.01f, 0.01f});
}

}  // namespace cb
