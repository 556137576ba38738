#include "engine/ui/screen.h"

#include "engine/core/engine.h"
#include "engine/ui/ui_root.h"

namespace cb {

Vec2 Screen::size() {
    // Reading the size never installs the UI: layout may be asked from any
    // point of the frame, where adding a system is not safe.
    if (Engine::exists())
        if (const UiRoot* r = Engine::current().system<UiRoot>()) return r->screenSize();
    return Vec2{kDefaultWidth, kDefaultHeight};
}

int Screen::width() { return static_cast<int>(size().x); }
int Screen::height() { return static_cast<int>(size().y); }

bool Screen::setSize(int width, int height) { return UiRoot::of(Engine::current()).setScreenSize(width, height); }

}  // namespace cb
