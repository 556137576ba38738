#include "app/window_loop.h"

#include <SDL2/SDL.h>

#include <iostream>

#include "app/gl_window.h"
#include "app/window_events.h"
#include "engine/core/engine.h"

namespace cb {
namespace {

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
    WindowEvents events(engine, *win);
    Uint64 last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    while (!engine.app().quitRequested && events.beforeFrame()) {
        // The measured frame time drives the engine; game code never reads the clock.
        const Uint64 now = SDL_GetPerformanceCounter();
        float dt = static_cast<float>(static_cast<double>(now - last) / freq);
        last = now;
        if (dt > 0.25f) dt = 0.25f;
        engine.tick(dt);  // its draw phase renders and shows the frame
        events.afterFrame();
    }
    return 0;
}

}  // namespace cb
