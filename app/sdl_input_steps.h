#pragma once
// Scenario steps that act as a player at the window: they push real SDL events
// (keys, the mouse, fingers) into the window's queue, plug SDL's virtual game
// controllers in and out and move their sticks and buttons, and feed the
// accelerometer. Everything then reaches the game through the window's own
// event handling (WindowEvents) at the next frame. A run without a window
// refuses these steps.
#include <map>
#include <string>

#include "engine/core/math.h"

struct _SDL_Joystick;

namespace cb {

class GameObject;
class GlWindow;
class ScenarioRunner;
class WindowEvents;

class SdlInputSteps {
public:
    // `window` and `events` are null in a headless run.
    SdlInputSteps(ScenarioRunner& runner, GlWindow* window, WindowEvents* events);
    // Unplugs the controllers the scenario left plugged in.
    ~SdlInputSteps();
    SdlInputSteps(const SdlInputSteps&) = delete;
    SdlInputSteps& operator=(const SdlInputSteps&) = delete;

private:
    std::string keyboard(const std::string& action, const std::string& name);
    std::string mouse(const std::string& action, Vec2 at);
    std::string finger(long long id, const std::string& action, const Vec2* at);
    std::string plug(long long id);
    std::string unplug(long long id);
    std::string padAxis(long long id, const std::string& axis, float value);
    std::string padButton(long long id, const std::string& button, bool down);
    // The window point (SDL's, y down) of an engine screen point.
    Vec2 toWindow(Vec2 screen) const;
    unsigned windowId() const;

    GlWindow* window_;
    bool mouseHeld_ = false;
    std::map<long long, Vec2> fingers_;  // fingers down, by id, at their last place (engine points)
    std::map<long long, _SDL_Joystick*> pads_;  // plugged in by the scenario, by its id for them
};

}  // namespace cb
