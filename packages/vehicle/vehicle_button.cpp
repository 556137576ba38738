#include "packages/vehicle/vehicle_button.h"

namespace cb {

void VehicleButton::pointerPressed(Vec2) { held_ = true; }

// Sliding off the button does not let go of it; lifting the finger does.
void VehicleButton::pointerReleased(Vec2, bool) { held_ = false; }

void VehicleButton::OnDisable() { held_ = false; }

void VehicleButton::state(FieldVisitor& f) {
    bool h = held();
    f("held", h);
}

}  // namespace cb
