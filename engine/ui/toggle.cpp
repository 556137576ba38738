/*
 * Holds an on/off state, flipped by a release over the control, and enables a graphic to match it.
 */
#include "engine/ui/toggle.h"

namespace cb {

void Toggle::setIsOn(bool on) {
    // Setting the current state again raises no event.
    if (on == isOn_) return;
    setIsOnWithoutNotify(on);
    onValueChanged.invoke(isOn_);
}

void Toggle::setIsOnWithoutNotify(bool on) {
    isOn_ = on;
    showGraphic();
}

void Toggle::showGraphic() {
    if (Graphic* g = graphic.get()) g->setEnabled(isOn_);
}

void Toggle::pointerReleased(Vec2, bool overThis) {
    if (overThis && isInteractable()) setIsOn(!isOn_);
}

// A visitor can set isOn_ without showGraphic running.
void Toggle::OnEnable() { showGraphic(); }

void Toggle::fields(FieldVisitor& f) {
    Selectable::fields(f);
    f("isOn", isOn_);
    f("graphic", graphic);
    f("onValueChanged", onValueChanged);
}

}  // namespace cb
