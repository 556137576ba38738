/*
 * Lists the elements' fields for the visitor, derived classes after their Graphic base, and holds
 * the two rules with behaviour: fill amounts are clamped on setting, and a button raises its click
 * only while it is interactable, active and enabled.
 */
#include "engine/ui/ui_elements.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace cb {

void Graphic::fields(FieldVisitor& f) {
    f("color", color);
    f("raycastTarget", raycastTarget);
}

void Image::setFillAmount(float v) { fillAmount = std::clamp(v, 0.0f, 1.0f); }

void Image::fields(FieldVisitor& f) {
    Graphic::fields(f);
    f("fillAmount", fillAmount);
    f("preserveAspect", preserveAspect);
}

void Text::fields(FieldVisitor& f) {
    Graphic::fields(f);
    f("text", text);
    f("fontSize", fontSize);
}

bool Button::press() {
    if (!interactable || !isActiveAndEnabled()) return false;
    onClick.invoke();
    return true;
}

void Button::fields(FieldVisitor& f) {
    f("interactable", interactable);
    f("onClick", onClick);
}

}  // namespace cb
