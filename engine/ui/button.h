#pragma once
// A button clicks when the pointer goes down and comes up again over it, the
// way touch screens behave: sliding a finger off a button before lifting it
// cancels the click.
#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace cb {

class Button : public Selectable {
public:
    Event onClick;

    // Raises onClick when the button can be pressed; false when it could not.
    bool press();
    void fields(FieldVisitor& f) override;

protected:
    void pointerReleased(Vec2, bool overThis) override;
};

}  // namespace cb
