#pragma once
// A UI control the pointer can work: buttons, toggles, sliders, input fields.
// UiInput hands presses to the nearest enabled selectable at or above the
// graphic that was hit; a non-interactable one takes the press and ignores it,
// so nothing below it reacts either.
#include "engine/core/component.h"

namespace cb {

class UiInput;

class Selectable : public Behaviour {
public:
    bool interactable = true;

    // Enabled, on an active object and interactable.
    bool isInteractable() const { return interactable && isActiveAndEnabled(); }
    void fields(FieldVisitor& f) override;

    // The selectable that handles a press on a graphic of `go`: the first
    // enabled one on `go` or its parents.
    static Selectable* handlerFor(GameObject& go);

protected:
    friend class UiInput;
    // The pointer went down on this control.
    virtual void pointerPressed(Vec2) {}
    // The pointer moved while held after going down on this control.
    virtual void pointerDragged(Vec2) {}
    // The pointer went up; `overThis` when it was still over this control.
    virtual void pointerReleased(Vec2, bool /*overThis*/) {}
};

}  // namespace cb
