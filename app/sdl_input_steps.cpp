/*
 * Adds the scenario steps keyboard, mouse, finger, pad and tilt, each as two lambdas: a check that
 * says why a value is malformed, and a run that carries it out; an empty string means success for
 * both. The run lambdas index the JSON without testing it again, so they need a value that passed
 * the check. Keys, mouse and fingers become events in the queue that WindowEvents::beforeFrame
 * drains, pads become virtual joysticks inside SDL, and tilt goes straight to the controllers
 * object. The held button, the fingers down and the plugged pads are remembered from step to step.
 */
#include "app/sdl_input_steps.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "app/gl_window.h"
#include "app/scenario_runner.h"
#include "app/window_events.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/ui/ui_layout.h"

namespace cb {
namespace {

// The touch screen the scenario's fingers are on.
constexpr SDL_TouchID kTouchDevice = 1;

std::string needsWindow(const std::string& step) {
    return cat("\"", step, "\" acts at the game's window; run the scenario in a window, without --headless");
}

// The one of `actions` the step holds; "" when it holds none or several.
std::string actionOf(const Json& v, std::initializer_list<const char*> actions) {
    std::string found;
    for (const char* a : actions)
        if (v.contains(a)) {
            // A second match makes the step ambiguous: {"down": P, "up": P} gives "", which the
            // checks treat like no action at all.
            if (!found.empty()) return "";
            found = a;
        }
    return found;
}

// Names the first key of v outside `allowed`, or returns "". A misspelt optional key, such as
// "scren" in a tilt step, is thus reported instead of being ignored.
std::string unknownKey(const Json& v, std::initializer_list<const char*> allowed, const std::string& step) {
    for (auto it = v.begin(); it != v.end(); ++it) {
        bool known = false;
        for (const char* k : allowed) known = known || it.key() == k;
        if (!known) return cat("unknown key '", it.key(), "' in ", step);
    }
    return "";
}

// A place on the screen: an object path (its centre) or {"path", "dx", "dy"},
// dx to the right and dy upwards in fractions of the object's width and height.
const char* const kPlaceForm = "a place is an object path or {\"path\": P, \"dx\": X, \"dy\": Y} (X, Y from -10 to 10)";

// Tests the form only; whether the object exists is left to placeOf, which indexes "path" without
// a test and so needs a value accepted here. A key besides the three known ones fails.
bool isPlace(const Json& v) {
    if (v.is_string()) return true;
    if (!v.is_object() || !v.contains("path") || !v["path"].is_string()) return false;
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (it.key() == "path") continue;
        if ((it.key() != "dx" && it.key() != "dy") || !it.value().is_number() || std::abs(it.value().get<double>()) > 10)
            return false;
    }
    return true;
}

// The engine screen point of a place, or why there is none.
std::string placeOf(const Json& v, Vec2& at) {
    const std::string path = v.is_string() ? v.get<std::string>() : v["path"].get<std::string>();
    GameObject* go = Engine::current().findByPath(path);
    if (!go) return cat("there is no object '", path, "'");
    if (!go->activeInHierarchy()) return cat("'", path, "' is inactive");
    const UiRect r = placementOf(*go).screen();
    at = r.center();
    // Offsets count from the centre, so 0.5 reaches an edge: for an object 200 by 100 centred at
    // (640, 360), dx 0.5 and dy -0.5 give (740, 310), its lower right corner. A missing dx or dy
    // counts as 0.
    if (v.is_object()) at += Vec2(v.value("dx", 0.0f) * r.size().x, v.value("dy", 0.0f) * r.size().y);
    // The left and bottom edges count as on the screen, the right and top ones do not: at width
    // 1280, x = 0 passes and x = 1280 fails. The negated form also refuses a NaN coordinate.
    if (!(at.x >= 0 && at.y >= 0 && at.x < static_cast<float>(Screen::width()) && at.y < static_cast<float>(Screen::height())))
        return cat("the place on '", path, "' (", at.x, ", ", at.y, ") is off the screen");
    return "";
}

// Takes unsigned JSON integers only, so -1 and 2.0 are refused.
bool isWholeNumber(const Json& v) { return v.is_number_unsigned() && v.get<unsigned long long>() <= 1000000; }

// SDL copies the event into its queue, so callers may pass a local one. A failed push is only
// logged; the calling step still reports success.
void push(SDL_Event& ev) {
    ev.common.timestamp = SDL_GetTicks();
    if (SDL_PushEvent(&ev) < 0) Log::warning(cat("an SDL event could not be queued: ", SDL_GetError()));
}

// SDL's full axis range; a trigger at rest is the lowest value.
Sint16 axisValue(SDL_GameControllerAxis axis, float v) {
    const bool trigger = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    // A trigger's 0 to 1 is stretched over the whole range, a stick's -1 to 1 is scaled around 0:
    // value 0 gives -32768 for a trigger but 0 for a stick, and 1 gives 32767 for both.
    const float raw = trigger ? SDL_JOYSTICK_AXIS_MIN + v * (SDL_JOYSTICK_AXIS_MAX - SDL_JOYSTICK_AXIS_MIN) : v * SDL_JOYSTICK_AXIS_MAX;
    // Clamped before the narrowing, so that an out-of-range value cannot wrap round to the other
    // end of the axis.
    return static_cast<Sint16>(std::lround(std::clamp(raw, -32768.0f, 32767.0f)));
}

// The name must match exactly, case included. `o` is written only on a match, so callers must not
// read it after false.
bool screenNamed(const std::string& name, SDL_DisplayOrientation& o) {
    static const std::pair<const char*, SDL_DisplayOrientation> kNames[] = {
        {"landscape", SDL_ORIENTATION_LANDSCAPE},
        {"landscape flipped", SDL_ORIENTATION_LANDSCAPE_FLIPPED},
        {"portrait", SDL_ORIENTATION_PORTRAIT},
        {"portrait flipped", SDL_ORIENTATION_PORTRAIT_FLIPPED}};
    for (const auto& [n, v] : kNames)
        if (name == n) {
            o = v;
            return true;
        }
    return false;
}

}  // namespace

// The steps are registered even without a window; their checks then refuse them. The lambdas keep
// `this` and `events` as raw pointers, so both must outlive the last step run. window_ may be null
// and is dereferenced only by actions behind a passed check.
SdlInputSteps::SdlInputSteps(ScenarioRunner& runner, GlWindow* window, WindowEvents* events) : window_(window) {
    const bool windowed = window && events;
    // {"keyboard": {"down": "Up"}} / {"up": …}: SDL's key names.
    runner.addStep("keyboard",
                   {[windowed](const Json& v) -> std::string {
                        if (!windowed) return needsWindow("keyboard");
                        // Exactly one key is demanded, since the run lambda takes the action from
                        // the first key of the object.
                        const std::string a = v.is_object() && v.size() == 1 ? actionOf(v, {"down", "up"}) : "";
                        if (a.empty() || !v[a].is_string() || SDL_GetKeyFromName(v[a].get<std::string>().c_str()) == SDLK_UNKNOWN)
                            return "\"keyboard\" takes {\"down\": KEY} or {\"up\": KEY} with an SDL key name (\"Up\", \"W\", \"Space\", \"Escape\", …)";
                        return "";
                    },
                    [this](const Json& v, ScenarioRunner&) {
                        const std::string a = v.begin().key();
                        return keyboard(a, v[a].get<std::string>());
                    }});
    // {"mouse": {"down": PLACE}} / {"move": …} / {"up": …}: the left button.
    runner.addStep("mouse",
                   {[windowed](const Json& v) -> std::string {
                        if (!windowed) return needsWindow("mouse");
                        const std::string a = v.is_object() && v.size() == 1 ? actionOf(v, {"down", "move", "up"}) : "";
                        if (a.empty()) return "\"mouse\" takes {\"down\": PLACE}, {\"move\": PLACE} or {\"up\": PLACE}";
                        return isPlace(v[a]) ? "" : cat("mouse \"", a, "\": ", kPlaceForm);
                    },
                    [this](const Json& v, ScenarioRunner&) {
                        const std::string a = v.begin().key();
                        Vec2 at;
                        // The object is looked up only now, so the place is where it stands when
                        // the step runs; on an error no event is queued.
                        if (std::string err = placeOf(v[a], at); !err.empty()) return err;
                        return mouse(a, at);
                    }});
    // {"finger": {"id": 1, "down": PLACE}} / "move" / "up" (PLACE, or true where it is).
    runner.addStep("finger",
                   {[windowed](const Json& v) -> std::string {
                        if (!windowed) return needsWindow("finger");
                        if (!v.is_object()) return "\"finger\" takes {\"id\": N, \"down\" | \"move\" | \"up\": PLACE}";
                        if (std::string err = unknownKey(v, {"id", "down", "move", "up"}, "finger"); !err.empty()) return err;
                        if (!v.contains("id") || !isWholeNumber(v["id"])) return "finger \"id\" takes a whole number from 0 to 1000000";
                        const std::string a = actionOf(v, {"down", "move", "up"});
                        if (a.empty()) return "\"finger\" takes one of \"down\", \"move\" or \"up\"";
                        // true is accepted for "up" alone; for "down" and "move" it goes on to
                        // isPlace, which refuses it. So finger() gets a null place only with "up".
                        if (a == "up" && v[a] == true) return "";
                        return isPlace(v[a]) ? "" : cat("finger \"", a, "\": ", kPlaceForm, a == "up" ? " (or true: where it is)" : "");
                    },
                    [this](const Json& v, ScenarioRunner&) {
                        const std::string a = actionOf(v, {"down", "move", "up"});
                        const long long id = v["id"].get<long long>();
                        if (v[a] == true) return finger(id, a, nullptr);
                        Vec2 at;
                        if (std::string err = placeOf(v[a], at); !err.empty()) return err;
                        return finger(id, a, &at);
                    }});
    // {"pad": {"id": 1, "plug": true}} / "unplug" / {"axis": NAME, "value": V} / {"button": NAME, "down": B}.
    runner.addStep(
        "pad", {[windowed](const Json& v) -> std::string {
                    if (!windowed) return needsWindow("pad");
                    const char* form =
                        "\"pad\" takes {\"id\": N} with \"plug\": true, \"unplug\": true, \"axis\": NAME and \"value\": V, or "
                        "\"button\": NAME and \"down\": true/false";
                    if (!v.is_object() || !v.contains("id")) return form;
                    if (std::string err = unknownKey(v, {"id", "plug", "unplug", "axis", "value", "button", "down"}, "pad"); !err.empty())
                        return err;
                    if (!isWholeNumber(v["id"])) return "pad \"id\" takes a whole number from 0 to 1000000";
                    // "value" and "down" accompany an action and are not counted as one. The size
                    // tests below keep them with their own: {"id": 1, "plug": true, "value": 1}
                    // has three keys where two are allowed.
                    const std::string a = actionOf(v, {"plug", "unplug", "axis", "button"});
                    if (a.empty()) return form;
                    if (a == "plug" || a == "unplug") return v.size() == 2 && v[a] == true ? "" : form;
                    if (a == "axis") {
                        if (v.size() != 3 || !v["axis"].is_string() || !v.contains("value") || !v["value"].is_number()) return form;
                        const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(v["axis"].get<std::string>().c_str());
                        if (axis == SDL_CONTROLLER_AXIS_INVALID)
                            return cat("pad axis ", v["axis"].dump(), " is none of SDL's: leftx, lefty, rightx, righty, lefttrigger, righttrigger");
                        const bool trigger = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
                        const double x = v["value"].get<double>();
                        // A trigger has no negative half: -0.5 is fine for leftx and refused for
                        // lefttrigger.
                        if (x < (trigger ? 0 : -1) || x > 1) return trigger ? "a trigger's value is from 0 to 1" : "a stick's value is from -1 to 1";
                        return "";
                    }
                    if (v.size() != 3 || !v["button"].is_string() || !v.contains("down") || !v["down"].is_boolean()) return form;
                    if (SDL_GameControllerGetButtonFromString(v["button"].get<std::string>().c_str()) == SDL_CONTROLLER_BUTTON_INVALID)
                        return cat("pad button ", v["button"].dump(), " is none of SDL's: a, b, x, y, back, start, leftshoulder, dpup, …");
                    return "";
                },
                [this](const Json& v, ScenarioRunner&) {
                    const long long id = v["id"].get<long long>();
                    if (v.contains("plug")) return plug(id);
                    if (v.contains("unplug")) return unplug(id);
                    if (v.contains("axis")) return padAxis(id, v["axis"].get<std::string>(), v["value"].get<float>());
                    return padButton(id, v["button"].get<std::string>(), v["down"].get<bool>());
                }});
    // {"tilt": {"accelerometer": [x, y, z], "screen": "landscape"}}: m/s² in the device's axes.
    runner.addStep("tilt",
                   {[windowed](const Json& v) -> std::string {
                        if (!windowed) return needsWindow("tilt");
                        const char* form =
                            "\"tilt\" takes {\"accelerometer\": [x, y, z] in m/s², \"screen\": \"landscape\" | \"landscape flipped\" | "
                            "\"portrait\" | \"portrait flipped\" (optional: the display's own)}";
                        if (!v.is_object() || !v.contains("accelerometer")) return form;
                        if (std::string err = unknownKey(v, {"accelerometer", "screen"}, "tilt"); !err.empty()) return err;
                        const Json& a = v["accelerometer"];
                        if (!a.is_array() || a.size() != 3) return form;
                        for (const Json& x : a)
                            if (!x.is_number() || std::abs(x.get<double>()) > 1000) return "accelerometer values are numbers of m/s² up to 1000";
                        SDL_DisplayOrientation o;
                        if (v.contains("screen") && !(v["screen"].is_string() && screenNamed(v["screen"].get<std::string>(), o)))
                            return form;
                        return "";
                    },
                    [events](const Json& v, ScenarioRunner&) -> std::string {
                        const std::array<float, 3> reading{v["accelerometer"][0].get<float>(), v["accelerometer"][1].get<float>(),
                                                           v["accelerometer"][2].get<float>()};
                        std::optional<SDL_DisplayOrientation> screen;
                        SDL_DisplayOrientation o;
                        if (v.contains("screen") && screenNamed(v["screen"].get<std::string>(), o)) screen = o;
                        // The reading does not pass through SDL's queue: it is handed at once to
                        // the controllers object that beforeFrame later updates. `screen` is empty
                        // when the step names none.
                        events->controllers().simulateAccelerometer(reading, screen);
                        return "";
                    }});
}

// unplug erases its entry even when SDL reports a fault, so the loop ends; the message is dropped
// here. begin() is fetched anew each time because the erase invalidates the iterator.
SdlInputSteps::~SdlInputSteps() {
    while (!pads_.empty()) unplug(pads_.begin()->first);
}

unsigned SdlInputSteps::windowId() const { return SDL_GetWindowID(window_->window()); }

Vec2 SdlInputSteps::toWindow(Vec2 screen) const {
    // The engine's points are the drawable's pixels with y up; SDL's mouse is
    // in window points with y down.
    int w = 0, h = 0;
    SDL_GetWindowSize(window_->window(), &w, &h);
    // For a 1280 by 720 window with a 2560 by 1440 drawable both factors are 0.5, and the engine
    // point (640, 1080) becomes (320, 180). The max avoids a division by zero while the screen
    // size is 0.
    const float sx = static_cast<float>(w) / static_cast<float>(std::max(1, Screen::width()));
    const float sy = static_cast<float>(h) / static_cast<float>(std::max(1, Screen::height()));
    return Vec2(screen.x * sx, (static_cast<float>(Screen::height()) - screen.y) * sy);
}

// The zeroed event has repeat 0, so WindowEvents takes it for a fresh press. Held keys are not
// tracked: a second "down" without an "up" is queued as well.
std::string SdlInputSteps::keyboard(const std::string& action, const std::string& name) {
    SDL_Event ev{};
    ev.type = action == "down" ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.windowID = windowId();
    ev.key.state = action == "down" ? SDL_PRESSED : SDL_RELEASED;
    ev.key.keysym.sym = SDL_GetKeyFromName(name.c_str());
    ev.key.keysym.scancode = SDL_GetScancodeFromKey(ev.key.keysym.sym);
    push(ev);
    return "";
}

// Queues a motion to the place and then, for "down" and "up", the button event. Repeating the
// current button state is refused, but only after the motion is queued, so the pointer has moved
// even then. `which` stays 0, so WindowEvents does not drop these events as touches.
std::string SdlInputSteps::mouse(const std::string& action, Vec2 at) {
    const Vec2 w = toWindow(at);
    const int x = static_cast<int>(w.x), y = static_cast<int>(w.y);
    // The pointer gets there first, as a hand moves the mouse before pressing.
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = windowId();
    // Uses the state before this action: an "up" elsewhere first drags the held button there, and
    // a "down" arrives with the button still free.
    motion.motion.state = mouseHeld_ ? SDL_BUTTON_LMASK : 0;
    motion.motion.x = x;
    motion.motion.y = y;
    push(motion);
    if (action == "move") return "";
    if ((action == "down") == mouseHeld_) return cat("the mouse button is already ", mouseHeld_ ? "down" : "up");
    mouseHeld_ = action == "down";
    SDL_Event ev{};
    ev.type = mouseHeld_ ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    ev.button.windowID = windowId();
    ev.button.button = SDL_BUTTON_LEFT;
    ev.button.state = mouseHeld_ ? SDL_PRESSED : SDL_RELEASED;
    ev.button.clicks = 1;
    ev.button.x = x;
    ev.button.y = y;
    push(ev);
    return "";
}

// Follows each finger by id: "down" needs an id that is free, "move" and "up" one that is down.
// The place kept in fingers_ is the start of the next movement.
std::string SdlInputSteps::finger(long long id, const std::string& action, const Vec2* at) {
    const auto it = fingers_.find(id);
    if (action == "down" && it != fingers_.end()) return cat("finger ", id, " is already down");
    if (action != "down" && it == fingers_.end()) return cat("finger ", id, " is not down");
    // `at` is null only for "up", and the tests above have then made sure that `it` points at an
    // entry.
    const Vec2 to = at ? *at : it->second;
    const Vec2 from = it != fingers_.end() ? it->second : to;
    const float w = static_cast<float>(std::max(1, Screen::width())), h = static_cast<float>(std::max(1, Screen::height()));
    SDL_Event ev{};
    ev.type = action == "down" ? SDL_FINGERDOWN : action == "up" ? SDL_FINGERUP : SDL_FINGERMOTION;
    ev.tfinger.touchId = kTouchDevice;
    ev.tfinger.fingerId = id;
    // Normalised to the window, y down.
    ev.tfinger.x = to.x / w;
    // On a 1280 by 720 screen the point (320, 540) becomes x 0.25 and y 1 - 0.75 = 0.25;
    // WindowEvents::handle turns it back.
    ev.tfinger.y = 1 - to.y / h;
    ev.tfinger.dx = (to.x - from.x) / w;
    // Negated because y is turned over: a move up by 72 of 720 points is -0.1. A new finger has
    // `from` equal to `to`, so both deltas are 0.
    ev.tfinger.dy = -(to.y - from.y) / h;
    ev.tfinger.pressure = action == "up" ? 0 : 1;
    ev.tfinger.windowID = windowId();
    push(ev);
    if (action == "up") fingers_.erase(id);
    else fingers_[id] = to;
    return "";
}

// Attaches a virtual controller to SDL, opens it and keeps the handle under the scenario's id.
// pads_ gains an entry only once both calls have succeeded, so after a failure the same id can be
// tried again.
std::string SdlInputSteps::plug(long long id) {
    if (pads_.count(id)) return cat("pad ", id, " is already plugged in");
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // As many axes and buttons as SDL's controller enums have, so that padAxis and padButton can
    // use the enum values as indices.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    const std::string name = cat("scenario pad ", id);
    // desc holds only the pointer, so the string must stay alive until the attach call returns.
    desc.name = name.c_str();
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) return cat("SDL could not attach a virtual controller: ", SDL_GetError());
    SDL_Joystick* j = SDL_JoystickOpen(index);
    if (!j) {
        // With no handle kept, unplug could never find this device, so it is detached here, while
        // the index is still fresh.
        SDL_JoystickDetachVirtual(index);
        return cat("SDL could not open the virtual controller: ", SDL_GetError());
    }
    // A new virtual device has every axis at 0, which is a half-pressed trigger.
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MIN);
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN);
    pads_[id] = j;
    return "";
}

// SDL detaches by device index, so the loop looks for the index whose instance id matches that of
// the open handle. `fault` starts as the message for not finding one, and a successful detach
// clears it.
std::string SdlInputSteps::unplug(long long id) {
    const auto it = pads_.find(id);
    if (it == pads_.end()) return cat("pad ", id, " is not plugged in");
    // Device indices shift as devices come and go; the instance id does not.
    const SDL_JoystickID instance = SDL_JoystickInstanceID(it->second);
    std::string fault = cat("pad ", id, " was not among SDL's joysticks");
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == instance) {
            fault = SDL_JoystickDetachVirtual(i) == 0 ? "" : cat("SDL could not detach pad ", id, ": ", SDL_GetError());
            break;
        }
    // Done whatever the loop found, so a fault leaves neither an open handle nor an entry. The
    // instance id is read before this because it needs the open handle.
    SDL_JoystickClose(it->second);
    pads_.erase(it);
    return fault;
}

std::string SdlInputSteps::padAxis(long long id, const std::string& axis, float value) {
    const auto it = pads_.find(id);
    if (it == pads_.end()) return cat("pad ", id, " is not plugged in");
    const SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(axis.c_str());
    // The virtual controller's axes are numbered as the controller's.
    if (SDL_JoystickSetVirtualAxis(it->second, a, axisValue(a, value)) != 0) return cat("SDL refused the axis: ", SDL_GetError());
    return "";
}

// Unlike the mouse button, a state that is already set is not refused: pressing a held button just
// sets it again.
std::string SdlInputSteps::padButton(long long id, const std::string& button, bool down) {
    const auto it = pads_.find(id);
    if (it == pads_.end()) return cat("pad ", id, " is not plugged in");
    const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(button.c_str());
    if (SDL_JoystickSetVirtualButton(it->second, b, down ? SDL_PRESSED : SDL_RELEASED) != 0)
        return cat("SDL refused the button: ", SDL_GetError());
    return "";
}

}  // namespace cb
