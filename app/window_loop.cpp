#include "app/window_loop.h"

#include <SDL2/SDL.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/ui/input_field.h"
#include "engine/ui/ui_input.h"

namespace cb {
namespace {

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

}  // namespace

int runWindow(Engine& engine) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::error(cat("cannot start the video system: ", SDL_GetError()));
        return 3;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* window = SDL_CreateWindow(engine.app().productName.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, 1280, 720,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (!window) {
        Log::error(cat("cannot open a window: ", SDL_GetError()));
        SDL_Quit();
        return 3;
    }
    SDL_GLContext gl = SDL_GL_CreateContext(window);
    if (gl) SDL_GL_SetSwapInterval(1);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    Screen::setSize(w, h);
    // The engine's screen points have y up from the bottom edge; SDL's grow down.
    auto toScreen = [&](int x, int y) { return Vec2{static_cast<float>(x), static_cast<float>(Screen::height() - y)}; };
    bool typing = false;

    Uint64 last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    bool running = true;
    while (running && !engine.app().quitRequested) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            switch (ev.type) {
                case SDL_QUIT: running = false; break;
                case SDL_KEYDOWN:
                    if (!ev.key.repeat)
                        if (auto k = mapKey(ev.key.keysym.sym)) engine.input().queueKeyDown(*k);
                    break;
                case SDL_KEYUP:
                    if (auto k = mapKey(ev.key.keysym.sym)) engine.input().queueKeyUp(*k);
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    if (ev.button.button == SDL_BUTTON_LEFT)
                        engine.input().queuePointer(toScreen(ev.button.x, ev.button.y), ev.type == SDL_MOUSEBUTTONDOWN);
                    break;
                case SDL_MOUSEMOTION:
                    engine.input().queuePointer(toScreen(ev.motion.x, ev.motion.y), (ev.motion.state & SDL_BUTTON_LMASK) != 0);
                    break;
                case SDL_TEXTINPUT: UiInput::of(engine).typeText(ev.text.text); break;
                case SDL_WINDOWEVENT:
                    if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Screen::setSize(ev.window.data1, ev.window.data2);
                    break;
                default: break;
            }
        }
        // The measured frame time drives the engine; game code never reads the clock.
        const Uint64 now = SDL_GetPerformanceCounter();
        float dt = static_cast<float>(static_cast<double>(now - last) / freq);
        last = now;
        if (dt > 0.25f) dt = 0.25f;
        engine.tick(dt);
        // The on-screen keyboard (and desktop text events) follow the focused field.
        const bool wantText = UiInput::of(engine).focusedField() != nullptr;
        if (wantText != typing) {
            typing = wantText;
            if (typing) SDL_StartTextInput();
            else SDL_StopTextInput();
        }
        SDL_GL_SwapWindow(window);
        const int fps = engine.app().targetFrameRate;
        if (!gl && fps > 0) SDL_Delay(static_cast<Uint32>(1000 / fps));
    }
    if (gl) SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

}  // namespace cb
