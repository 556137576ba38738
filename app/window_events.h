#pragma once
// Turns the window's SDL events into the game's input: keys, the mouse, every
// finger as a pointer of its own, game controllers and the tilt sensor, and the
// window's life (focus, minimising, closing). The game's window loop and the
// scenarios run in a window both go through it, once before every frame.
#include "app/game_controllers.h"

namespace cb {

class Engine;
class GlWindow;

class WindowEvents {
public:
    WindowEvents(Engine& engine, GlWindow& window);

    // Handles every event waiting and reads the controllers; false once the
    // window was closed.
    bool beforeFrame();
    // The on-screen keyboard (and desktop text events) follow the focused field.
    void afterFrame();

    GameControllers& controllers() { return controllers_; }

private:
    void handle(const SDL_Event& ev);

    Engine& engine_;
    GlWindow& window_;
    GameControllers controllers_;
    bool fullscreen_ = false;
    bool typing_ = false;
    bool open_ = true;
};

}  // namespace cb
