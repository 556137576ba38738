/*
 * Turns a release over the button into a click through press(), which other code can call
 * directly.
 */
#include "engine/ui/button.h"

namespace cb {

bool Button::press() {
    if (!isInteractable()) return false;
    onClick.invoke();
    return true;
}

void Button::pointerReleased(Vec2, bool overThis) {
    if (overThis) press();
}

void Button::fields(FieldVisitor& f) {
    Selectable::fields(f);
    f("onClick", onClick);
}

}  // namespace cb
