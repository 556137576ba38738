#include "packages/vehicle/vehicle_button.h"

#include "engine/core/engine.h"
#include "engine/ui/ui_input.h"

namespace cb {

bool VehicleButton::held() const {
    const UiInput* in = Engine::current().system<UiInput>();
    return in && isInteractable() && in->holds(*this);
}

// Hidden while held, it stays let go until it is pressed again.
void VehicleButton::OnDisable() {
    if (UiInput* in = Engine::current().system<UiInput>()) in->letGo(*this);
}

void VehicleButton::state(FieldVisitor& f) {
    bool h = held();
    f("held", h);
}

}  // namespace cb
