/*
 * Runs the game in an SDL window: each pass drains the event queue into the engine's input and the
 * lifecycle hooks, measures the time since the last pass, and ticks the engine once with it. Input
 * is queued before the tick, so a frame sees what arrived ahead of it. After the tick the loop
 * matches SDL's text input to the focused field. It ends on a quit event or when the engine's app
 * asks to quit.
 */
#include "app/window_loop.h"

#include <SDL2/SDL.h>

#include <iostream>

#include "app/game_controllers.h"
#include "app/gl_window.h"
#include "app/lifecycle.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/ui/input_field.h"
#include "engine/ui/ui_input.h"

namespace cb {
namespace {

// Letters and digits are mapped by offset, which needs A onwards and Num0 onwards to be
// consecutive in Key, in SDL's order: SDLK_c is two past SDLK_a, so it becomes Key::A + 2. For a
// key without a counterpart the result is empty and the callers queue nothing.
std::optional<Key> mapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
    switch (k) {
        case SDLK_SPACE: return Key::Space;
        case SDLK_RETURN: return Key::Return;
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_TAB: return Key::Tab;
        case SDLK_LSHIFT: return Key::LeftShift;
        case SDLK_RSHIFT: return Key::RightShift;
        case SDLK_LCTRL: return Key::LeftControl;
        case SDLK_UP: return Key::UpArrow;
        case SDLK_DOWN: return Key::DownArrow;
        case SDLK_LEFT: return Key::LeftArrow;
        case SDLK_RIGHT: return Key::RightArrow;
        default: return std::nullopt;
    }
}

constexpr int kNoWindow = 3;
const char* const kUseHeadless = "run with --headless to play without a window";

}  // namespace

int runWindow(Engine& engine) {
    std::string error;
    std::unique_ptr<GlWindow> win = GlWindow::open(engine, error);
    if (!win) {
        // To stderr whatever --quiet says: it is why the game stops.
        std::cerr << error << "; " << kUseHeadless << "\n";
        return kNoWindow;
    }
    SDL_Window* window = win->window();
    GameControllers controllers;
    bool fullscreen = false;
    // The engine's screen points have y up from the bottom edge; SDL's grow down.
    auto toScreen = [&](int x, int y) { return Vec2{static_cast<float>(x), static_cast<float>(Screen::height() - y)}; };
    // What SDL was last told about text input, so that it is started or stopped only when the
    // focus changes and not every frame.
    bool typing = false;

    Uint64 last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    bool running = true;
    while (running && !engine.app().quitRequested) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            // An event goes to the controllers first, then to the inspector; one that either takes
            // never reaches the switch, so the game does not react to it as well.
            if (controllers.handle(engine, ev) || win->inspectorEvent(ev)) continue;
            switch (ev.type) {
                case SDL_QUIT:
                    onClose(engine);
                    // This does not leave at once: the remaining events are still handled and one
                    // last tick runs before the outer loop sees the flag.
                    running = false;
                    break;
                case SDL_APP_WILLENTERBACKGROUND: onBackground(engine); break;
                case SDL_KEYDOWN:
                    // Repeats are ignored, or holding F11 would flip the mode over and over. The
                    // break keeps the press from going on to the key mapping.
                    if (ev.key.keysym.sym == SDLK_F11 && !ev.key.repeat) {
                        fullscreen = !fullscreen;
                        SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                        break;
                    }
                    // Escape acts twice: as the back action here, and as an ordinary key press
                    // queued just below.
                    if (ev.key.keysym.sym == SDLK_ESCAPE && !ev.key.repeat) onBack(engine);
                    // SDL repeats a held key's down event; only the first is queued, so one press
                    // pairs with one release.
                    if (!ev.key.repeat)
                        if (auto k = mapKey(ev.key.keysym.sym)) engine.input().queueKeyDown(*k);
                    break;
                case SDL_KEYUP:
                    if (auto k = mapKey(ev.key.keysym.sym)) engine.input().queueKeyUp(*k);
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERUP:
                case SDL_FINGERMOTION:
                    // Normalised to the window; the engine's y grows upwards.
                    engine.input().queueTouch(static_cast<std::int64_t>(ev.tfinger.fingerId),
                                              Vec2{ev.tfinger.x * static_cast<float>(Screen::width()),
                                                   (1.0f - ev.tfinger.y) * static_cast<float>(Screen::height())},
                                              ev.type != SDL_FINGERUP);
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    if (ev.button.which == SDL_TOUCH_MOUSEID) break;  // a finger, seen above
                    if (ev.button.button == SDL_BUTTON_LEFT)
                        engine.input().queuePointer(toScreen(ev.button.x, ev.button.y), ev.type == SDL_MOUSEBUTTONDOWN);
                    break;
                case SDL_MOUSEMOTION:
                    // SDL also makes mouse events out of touches. Without this test a dragged
                    // finger would arrive twice, as a touch and as the pointer.
                    if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
                    // Motion carries the state of the left button, so a drag stays pressed while
                    // plain hovering moves the pointer unpressed.
                    engine.input().queuePointer(toScreen(ev.motion.x, ev.motion.y), (ev.motion.state & SDL_BUTTON_LMASK) != 0);
                    break;
                case SDL_TEXTINPUT: UiInput::of(engine).typeText(ev.text.text); break;
                case SDL_WINDOWEVENT:
                    if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) onFocusLost(engine);
                    if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED) onBackground(engine);
                    if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                        int dw = 0, dh = 0;
                        SDL_GL_GetDrawableSize(window, &dw, &dh);
                        Screen::setSize(dw, dh);
                    }
                    break;
                default: break;
            }
        }
        // The measured frame time drives the engine; game code never reads the clock.
        const Uint64 now = SDL_GetPerformanceCounter();
        // Counter ticks over ticks per second gives seconds: 20,000 ticks at 1,000,000 per second
        // are 0.02. The division is done in double and only the small result is narrowed to float.
        float dt = static_cast<float>(static_cast<double>(now - last) / freq);
        last = now;
        // After a stall the game falls behind instead of leaping ahead: a pause of 3 s advances it
        // by 0.25 s.
        if (dt > 0.25f) dt = 0.25f;
        // Comes after the events and before the tick, so that the tick works with the controllers'
        // current state.
        controllers.update(engine);
        engine.tick(dt);  // its draw phase renders and shows the frame
        // The on-screen keyboard (and desktop text events) follow the focused field.
        const bool wantText = UiInput::of(engine).focusedField() != nullptr;
        if (wantText != typing) {
            typing = wantText;
            if (typing) SDL_StartTextInput();
            else SDL_StopTextInput();
        }
    }
    return 0;
}

}  // namespace cb
