#pragma once
// An on/off switch: a click flips it; its check-mark graphic is shown while on.
#include "engine/core/event.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace cb {

class Toggle : public Selectable {
public:
    Ref<Graphic> graphic;  // the check mark, enabled while on
    Event onValueChanged;  // raised with the new state (bool)

    bool isOn() const { return isOn_; }
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);

    void fields(FieldVisitor& f) override;
    void OnEnable() override;

protected:
    void pointerReleased(Vec2, bool overThis) override;

private:
    void showGraphic();
    bool isOn_ = true;
};

}  // namespace cb
