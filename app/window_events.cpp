/*
 * Drains SDL's queue before each frame and turns what it finds into engine input, lifecycle calls
 * and screen size changes. beforeFrame passes the events to handle and then updates the
 * controllers; the engine's tick comes next, and afterFrame matches text input to the focus that
 * frame left behind. The controllers and then the inspector are offered an event first, and one
 * they take goes no further.
 */
#include "app/window_events.h"

#include <optional>

#include "app/gl_window.h"
#include "app/lifecycle.h"
#include "engine/core/engine.h"
#include "engine/core/screen.h"
#include "engine/ui/ui_input.h"

namespace cb {
namespace {

// Letters and digits are mapped by offset, which needs the Key values from A and Num0 on to run in
// SDL's order: SDLK_c is 2 after SDLK_a and gives Key::A + 2. A key that maps to nullopt is not
// queued.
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

// The engine's screen points have y up from the bottom edge; SDL's grow down.
Vec2 toScreen(int x, int y) { return Vec2{static_cast<float>(x), static_cast<float>(Screen::height() - y)}; }

}  // namespace

WindowEvents::WindowEvents(Engine& engine, GlWindow& window) : engine_(engine), window_(window) {}

// Events queued behind a quit are still handled, and open_ is never set back to true.
bool WindowEvents::beforeFrame() {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) handle(ev);
    controllers_.update(engine_);
    return open_;
}

void WindowEvents::afterFrame() {
    const bool wantText = UiInput::of(engine_).focusedField() != nullptr;
    // SDL is told only when the focus state changes; typing_ holds the last request.
    if (wantText == typing_) return;
    typing_ = wantText;
    if (typing_) SDL_StartTextInput();
    else SDL_StopTextInput();
}

void WindowEvents::handle(const SDL_Event& ev) {
    if (controllers_.handle(engine_, ev) || window_.inspectorEvent(ev)) return;
    InputState& in = engine_.input();
    switch (ev.type) {
        case SDL_QUIT:
            onClose(engine_);
            open_ = false;
            break;
        case SDL_APP_WILLENTERBACKGROUND: onBackground(engine_); break;
        case SDL_KEYDOWN:
            // The repeat test keeps a held F11 from switching back and forth.
            if (ev.key.keysym.sym == SDLK_F11 && !ev.key.repeat) {
                fullscreen_ = !fullscreen_;
                SDL_SetWindowFullscreen(window_.window(), fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                break;
            }
            // Escape has two effects: onBack here, and the key itself queued just below.
            if (ev.key.keysym.sym == SDLK_ESCAPE && !ev.key.repeat) onBack(engine_);
            if (!ev.key.repeat)
                if (auto k = mapKey(ev.key.keysym.sym)) in.queueKeyDown(*k);
            break;
        case SDL_KEYUP:
            if (auto k = mapKey(ev.key.keysym.sym)) in.queueKeyUp(*k);
            break;
        // Down and motion count as pressed, up as released. On a 1280 by 720 screen (0.25, 0.25)
        // becomes (320, 540).
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            // Normalised to the window; the engine's y grows upwards.
            in.queueTouch(static_cast<std::int64_t>(ev.tfinger.fingerId),
                          Vec2{ev.tfinger.x * static_cast<float>(Screen::width()),
                               (1.0f - ev.tfinger.y) * static_cast<float>(Screen::height())},
                          ev.type != SDL_FINGERUP);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL also reports touches as mouse events under this id; letting them through would
            // queue the same touch twice.
            if (ev.button.which == SDL_TOUCH_MOUSEID) break;  // a finger, seen above
            if (ev.button.button == SDL_BUTTON_LEFT)
                in.queuePointer(toScreen(ev.button.x, ev.button.y), ev.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
            // The pressed state comes from the event's own button mask, so a drag stays pressed.
            in.queuePointer(toScreen(ev.motion.x, ev.motion.y), (ev.motion.state & SDL_BUTTON_LMASK) != 0);
            break;
        case SDL_TEXTINPUT: UiInput::of(engine_).typeText(ev.text.text); break;
        case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) onFocusLost(engine_);
            if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED) onBackground(engine_);
            // The drawable is asked for its pixels because the event carries window points, which
            // can differ on high-density displays.
            if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                int dw = 0, dh = 0;
                SDL_GL_GetDrawableSize(window_.window(), &dw, &dh);
                Screen::setSize(dw, dh);
            }
            break;
        default: break;
    }
}

}  // namespace cb
