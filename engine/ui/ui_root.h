#pragma once
// The UI of one engine: the screen size, the enabled canvases and what lies
// under a screen point. One of the engine's systems (built with it).
#include <vector>

#include "engine/core/object.h"
#include "engine/core/system.h"
#include "engine/core/screen.h"
#include "engine/ui/ui_layout.h"

namespace cb {

class Canvas;
class Engine;
class Graphic;

class UiRoot final : public EngineSystem {
public:
    static SystemEntry entry();
    static UiRoot& of(Engine& engine);

    Vec2 screenSize() const { return Screen::size(); }

    void addCanvas(Canvas& c);
    void removeCanvas(Canvas& c);
    // Enabled root canvases, bottom first: by sort order, and among equal sort
    // orders the one enabled later on top. Valid until the next call.
    const std::vector<Canvas*>& canvases();

    // The topmost graphic at a screen point that takes pointer presses: active,
    // enabled and a raycast target, on an enabled canvas. Later siblings and
    // children lie on top of earlier ones and of their parent. Null if none.
    Graphic* raycast(Vec2 screenPoint);

private:
    std::vector<Ref<Canvas>> enabled_;  // in the order they were enabled
    std::vector<Canvas*> ordered_;      // reused, so sorting never allocates once warm
};

}  // namespace cb
