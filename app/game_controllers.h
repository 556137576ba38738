#pragma once
// Game controllers through SDL's controller API (plugged in and out while the
// game runs) and the tilt sensor where the device has one. Triggers are
// throttle and brake, the left stick steers, A holds the handbrake, X or Y presses
// the door button, Start pauses (and resumes). While a controller is being used it
// drives the bus through the player's vehicle input; letting go hands the
// controls back to the keyboard and the screen.
#include <map>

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

private:
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    SDL_Sensor* accel_ = nullptr;
    bool driving_ = false;
};

}  // namespace cb
