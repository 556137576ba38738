// Screen: the size the UI lays out for.
#include "engine/core/screen.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace cb {

// Without an engine the size is 1280 x 720, so layout can ask early; setSize() has no such
// fallback and needs a current engine.
int Screen::width() { return Engine::exists() ? Engine::current().app().screenWidth : kDefaultWidth; }
int Screen::height() { return Engine::exists() ? Engine::current().app().screenHeight : kDefaultHeight; }
Vec2 Screen::size() { return Vec2{static_cast<float>(width()), static_cast<float>(height())}; }
bool Screen::setSize(int w, int h) {
    AppSettings& a = Engine::current().app();
    // Both sides are checked before either is written, so a refused 0 x 720 changes neither.
    if (w < 1 || h < 1) {
        Log::error(cat("screen size ", w, " x ", h, " refused; keeping ", a.screenWidth, " x ", a.screenHeight));
        return false;
    }
    a.screenWidth = w;
    a.screenHeight = h;
    return true;
}

}  // namespace cb
