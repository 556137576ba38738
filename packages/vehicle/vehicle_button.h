#pragma once
// An on-screen pedal or steering button: held while the pointer is down on it.
#include "engine/ui/selectable.h"

namespace cb {

class VehicleButton : public Selectable {
public:
    // Held, and still usable (a button hidden or switched off lets go).
    bool held() const { return held_ && isInteractable(); }

    void OnDisable() override;
    void state(FieldVisitor& f) override;

protected:
    void pointerPressed(Vec2) override;
    void pointerReleased(Vec2, bool) override;

private:
    bool held_ = false;
};

}  // namespace cb
