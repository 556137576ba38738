#pragma once
// Turns the player's controls into controls of the vehicle it is given:
// the keyboard (arrows or W/A/S/D, Space for the handbrake) always, and the
// on-screen pedals and steering of the global steering mode — left/right
// buttons, tilt, or the steering wheel. Scripted controls (scenarios, the
// autopilot) take the player's place until released.
#include "engine/core/component.h"
#include "packages/vehicle/vehicle_controller.h"

namespace cb {

class SteeringWheel;
class VehicleButton;

// Tilt steering from the sideways pull of gravity across the screen (in g,
// positive with the device turned clockwise): nothing inside the dead zone,
// then `sensitivity` times the rest of the range, clamped to full lock.
float tiltSteering(float sideways, float deadZone, float sensitivity);

class VehicleInput : public Behaviour {
public:
    Ref<VehicleController> target;
    // On-screen controls; any may be missing.
    Ref<VehicleButton> throttlePedal;
    Ref<VehicleButton> brakePedal;   // brakes, and reverses once the bus stands
    Ref<VehicleButton> handbrakeButton;
    Ref<VehicleButton> leftButton;
    Ref<VehicleButton> rightButton;
    Ref<SteeringWheel> steeringWheel;
    // Shown only in their steering mode (buttons, wheel).
    Ref<GameObject> buttonsSteering;
    Ref<GameObject> wheelSteering;
    float tiltSensitivity = 2.5f;  // full lock at 1/sensitivity of gravity sideways
    float tiltDeadZone = 0.05f;
    float reverseBelowSpeed = 0.5f;  // m/s: the brake reverses a bus slower than this

    void drive(const VehicleControls& c);
    void release();
    bool scripted() const { return scripted_; }
    // What the player's controls ask for this frame, with the bus at `speed` m/s.
    VehicleControls playerControls(float speed) const;
    // Throttle and brake from two pedals pressed 0..1 (keys, on-screen pedals,
    // a controller's triggers): the brake reverses a bus that stands, the
    // throttle brakes one rolling backwards, both at once brake.
    VehicleControls pedalControls(float up, float down, float speed) const;

    void fields(FieldVisitor& f) override;
    void state(FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void showSteering(SteeringMode m);

    VehicleControls script_;
    bool scripted_ = false;
    int shownMode_ = -1;
};

}  // namespace cb
