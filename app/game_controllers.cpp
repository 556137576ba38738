/*
 * Turns SDL controller and accelerometer input into the game's own input. Events keep the map of
 * open pads current and trigger the one-shot buttons, while a per-frame update polls the held
 * controls and the sensor. All pads are merged into one set of vehicle controls, and a flag
 * remembers whether they hold the bus, so that it is released once when they fall idle.
 */
#include "app/game_controllers.h"

#include <algorithm>
#include <cmath>

#include "app/device_tilt.h"
#include "app/lifecycle.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/ui_input.h"
#include "packages/vehicle/vehicle_controller.h"
#include "packages/vehicle/vehicle_input.h"

namespace cb {
namespace {

constexpr float kDeadZone = 0.12f;

float axis(SDL_GameController* c, SDL_GameControllerAxis a) {
    // SDL's range is -32768 to 32767, so full left comes out just below -1 and is clamped.
    // Readings inside the dead zone become exactly 0: raw 3000 is about 0.09 and gives 0, while
    // raw 6553 gives about 0.2 unchanged.
    const float v = static_cast<float>(SDL_GameControllerGetAxis(c, a)) / 32767.0f;
    return std::abs(v) < kDeadZone ? 0.0f : std::clamp(v, -1.0f, 1.0f);
}

// The doors are the game's door button; pressed the way a tap would.
void pressIfShown(const char* path) {
    if (GameObject* go = Engine::current().findByPath(path); go && go->activeInHierarchy()) UiInput::click(*go);
}

}  // namespace

GameControllers::GameControllers() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0)
        Log::warning(cat("no game controllers or sensors: ", SDL_GetError()));
    // The first accelerometer that opens is used; one that fails to open leaves `accel_` null and
    // the search goes on.
    for (int i = 0; i < SDL_NumSensors(); ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL && (accel_ = SDL_SensorOpen(i))) break;
    // Controllers already plugged in arrive as "added" events too.
}

GameControllers::~GameControllers() {
    // Pads and sensor are closed while their subsystems still run.
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    if (accel_) SDL_SensorClose(accel_);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
}

bool GameControllers::handle(Engine& engine, const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // `which` is a device index in an added event but an instance id in a removed one. The
            // map is keyed by instance id so that removal finds the right pad.
            if (SDL_GameController* pad = SDL_GameControllerOpen(ev.cdevice.which)) {
                pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
                Log::info(cat("game controller connected: ", SDL_GameControllerName(pad)));
            }
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = pads_.find(ev.cdevice.which); it != pads_.end()) {
                SDL_GameControllerClose(it->second);
                pads_.erase(it);
                Log::info("game controller disconnected");
            }
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
            if (ev.cbutton.button == SDL_CONTROLLER_BUTTON_START) onBack(engine);
            if (ev.cbutton.button == SDL_CONTROLLER_BUTTON_X || ev.cbutton.button == SDL_CONTROLLER_BUTTON_Y)
                pressIfShown("Canvas/DoorButton");
            return true;
        default: return false;
    }
}

void GameControllers::update(Engine& engine) {
    // Phones turn the screen with the device (either landscape): the reading
    // stays in the device's axes, so it is turned with the screen.
    std::array<float, 3> d{0, 0, 0};
    if (simulated_) {
        d = *simulated_;
        // A simulated reading takes precedence over the real sensor. Without either, the tilt is
        // left untouched.
        engine.input().setTilt(screenTilt(d.data(), simulatedScreen_.value_or(SDL_GetDisplayOrientation(0))));
    } else if (accel_ && SDL_SensorGetData(accel_, d.data(), 3) == 0) {
        engine.input().setTilt(screenTilt(d.data(), SDL_GetDisplayOrientation(0)));
    }
    VehicleControls c;
    for (auto& [id, pad] : pads_) {
        c.throttle = std::max(c.throttle, axis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
        c.brake = std::max(c.brake, axis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
        const float s = axis(pad, SDL_CONTROLLER_AXIS_LEFTX);
        // The stick pushed furthest wins whatever its sign: -0.6 on one pad beats 0.4 on another.
        if (std::abs(s) > std::abs(c.steering)) c.steering = s;
        if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_A)) c.handbrake = 1;
    }
    // Exact comparison with 0 works because the dead zone has already flattened small readings.
    const bool active = c.throttle > 0 || c.brake > 0 || c.handbrake > 0 || c.steering != 0;
    auto* input = findObjectOfType<VehicleInput>();
    if (!input || !input->target) {
        // With no bus to drive there is nothing to release, so the flag is simply dropped.
        driving_ = false;
        return;
    }
    if (active) {
        // The triggers are pedals: the left one reverses a standing bus, as the brake pedal does.
        const VehicleControls pedals =
            input->pedalControls(c.throttle, c.brake, input->target->speed());
        c.throttle = pedals.throttle;
        c.brake = pedals.brake;
        input->drive(c);
        driving_ = true;
    } else if (driving_) {
        // Released only on the change from active to idle. Doing it every idle frame would keep
        // interfering with the keyboard and screen controls.
        input->release();
        driving_ = false;
    }
}

void GameControllers::simulateAccelerometer(const std::array<float, 3>& reading, std::optional<SDL_DisplayOrientation> screen) {
    simulated_ = reading;
    simulatedScreen_ = screen;
}

}  // namespace cb
