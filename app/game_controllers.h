#pragma once
// Game controllers through SDL's controller API (plugged in and out while the
// game runs) and the tilt sensor where the device has one. Triggers are
// throttle and brake, the left stick steers, A holds the handbrake, X or Y presses
// the door button, Start pauses (and resumes). While a controller is being used it
// drives the bus through the player's vehicle input; letting go hands the
// controls back to the keyboard and the screen.
#include <array>
#include <map>
#include <optional>

#include <SDL2/SDL.h>

namespace cb {

class Engine;

class GameControllers {
public:
    GameControllers();
    ~GameControllers();
    // Hot-plug and button events; false when the event was not about controllers.
    bool handle(Engine& engine, const SDL_Event& ev);
    // Once a frame, before the engine's tick.
    void update(Engine& engine);

    // Takes `reading` (m/s², as SDL's accelerometer gives it) in place of the
    // sensor from now on, with the screen turned `screen` or as the display
    // says: SDL has no virtual sensor for scenarios to drive.
    void simulateAccelerometer(const std::array<float, 3>& reading, std::optional<SDL_DisplayOrientation> screen);

private:
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    SDL_Sensor* accel_ = nullptr;
    std::optional<std::array<float, 3>> simulated_;
    std::optional<SDL_DisplayOrientation> simulatedScreen_;
    bool driving_ = false;
};

}  // namespace cb
