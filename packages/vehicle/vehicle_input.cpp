/*
 * Each frame Update replaces the target's whole controls struct, either with the stored script or
 * with a fresh reading of the player's inputs. That reading goes through pedalControls, which
 * needs the vehicle's current speed to choose between braking and driving, and then picks one
 * source of steering. drive and release switch between the two sources.
 */
#include "packages/vehicle/vehicle_input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "packages/vehicle/steering_wheel.h"
#include "packages/vehicle/vehicle_button.h"

namespace cb {

namespace {

bool held(const Ref<VehicleButton>& b) {
    const VehicleButton* p = b.get();
    return p && p->held();
}

}  // namespace

// The range past the dead zone is rescaled to start at 0, so steering does not jump at its edge.
// With dead zone 0.05 and sensitivity 2.5, a pull of 0.24 gives 0.19 / 0.95 * 2.5 = 0.5, half
// lock.
float tiltSteering(float sideways, float deadZone, float sensitivity) {
    const float beyond = std::abs(sideways) - deadZone;
    // An infinite reading would otherwise clamp to full lock, and NaN would pass through the
    // clamp.
    if (!std::isfinite(sideways) || !(beyond > 0)) return 0;
    return std::clamp(std::copysign(beyond / (1 - deadZone), sideways) * sensitivity, -1.0f, 1.0f);
}

void VehicleInput::fields(FieldVisitor& f) {
    f("target", target);
    f("throttlePedal", throttlePedal);
    f("brakePedal", brakePedal);
    f("handbrakeButton", handbrakeButton);
    f("leftButton", leftButton);
    f("rightButton", rightButton);
    f("steeringWheel", steeringWheel);
    f("buttonsSteering", buttonsSteering);
    f("wheelSteering", wheelSteering);
    f("tiltSensitivity", tiltSensitivity, above(0));
    // tiltSteering divides by 1 - tiltDeadZone, so a value of 1 would divide by zero.
    f("tiltDeadZone", tiltDeadZone, rangeBelow(0, 1));
    f("reverseBelowSpeed", reverseBelowSpeed, atLeast(0));
}

void VehicleInput::state(FieldVisitor& f) {
    // The visitor gets a copy, so it cannot change scripted_.
    bool s = scripted_;
    f("scripted", s);
}

void VehicleInput::drive(const VehicleControls& c) {
    script_ = c;
    scripted_ = true;
    // At once, so the next physics step already sees them.
    if (VehicleController* v = target.get()) v->controls = c;
}

// The vehicle keeps the last scripted controls until the next Update overwrites them.
void VehicleInput::release() { scripted_ = false; }

VehicleControls VehicleInput::playerControls(float speed) const {
    const bool up = Input::getKey(Key::UpArrow) || Input::getKey(Key::W) || held(throttlePedal);
    const bool down = Input::getKey(Key::DownArrow) || Input::getKey(Key::S) || held(brakePedal);
    const bool keyLeft = Input::getKey(Key::LeftArrow) || Input::getKey(Key::A);
    const bool keyRight = Input::getKey(Key::RightArrow) || Input::getKey(Key::D);

    VehicleControls c = pedalControls(up ? 1.0f : 0.0f, down ? 1.0f : 0.0f, speed);
    c.handbrake = Input::getKey(Key::Space) || held(handbrakeButton) ? 1.0f : 0.0f;

    // A single key overrides the steering mode; both together leave steering at 0.
    if (keyLeft != keyRight) {
        c.steering = keyRight ? 1.0f : -1.0f;
    } else if (!keyLeft) {
        switch (VehicleController::steeringMode()) {
            case SteeringMode::Buttons:
                c.steering = (held(rightButton) ? 1.0f : 0.0f) - (held(leftButton) ? 1.0f : 0.0f);
                break;
            case SteeringMode::Tilt:
                c.steering = tiltSteering(Input::acceleration().x, tiltDeadZone, tiltSensitivity);
                break;
            case SteeringMode::Wheel:
                if (const SteeringWheel* w = steeringWheel.get()) c.steering = w->value();
                break;
        }
    }
    return c;
}

VehicleControls VehicleInput::pedalControls(float up, float down, float speed) const {
    VehicleControls c;
    if (up > 0 && down > 0) {
        c.brake = std::max(up, down);
    } else if (up > 0) {
        // Forward while rolling backwards brakes first.
        if (speed < -reverseBelowSpeed) c.brake = up;
        else c.throttle = up;
    } else if (down > 0) {
        // With the threshold at 0.5, a full press brakes at 3 m/s but gives throttle -1 at 0.2
        // m/s, and keeps doing so in reverse.
        if (speed > reverseBelowSpeed) c.brake = down;
        else c.throttle = -down;
    }
    return c;
}

void VehicleInput::showSteering(SteeringMode m) {
    // The initial -1 matches no mode. Tilt hides both objects.
    shownMode_ = static_cast<int>(m);
    if (GameObject* g = buttonsSteering.get()) g->setActive(m == SteeringMode::Buttons);
    if (GameObject* g = wheelSteering.get()) g->setActive(m == SteeringMode::Wheel);
}

void VehicleInput::OnEnable() { showSteering(VehicleController::steeringMode()); }

// The player's feet come off the pedals; scripts keep what they set.
void VehicleInput::OnDisable() {
    // Update no longer runs once disabled, so a held throttle would otherwise stay set.
    if (VehicleController* v = target.get(); v && !scripted_) v->controls = VehicleControls{};
}

void VehicleInput::Update() {
    const SteeringMode mode = VehicleController::steeringMode();
    // Checked before the target, so the display follows the mode even without a vehicle.
    if (static_cast<int>(mode) != shownMode_) showSteering(mode);
    VehicleController* v = target.get();
    if (!v) return;
    v->controls = scripted_ ? script_ : playerControls(v->speed());
}

}  // namespace cb
