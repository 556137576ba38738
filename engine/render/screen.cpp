/*
 * Answers size queries from the current engine's render system, or with the default constants when
 * there is none, while setSize goes through install().
 */
#include "engine/render/screen.h"

#include "engine/render/render_system.h"

namespace cb {

int Screen::width() {
    const RenderSystem* s = RenderSystem::find();
    return s ? s->screenWidth() : RenderSystem::kDefaultScreenWidth;
}

int Screen::height() {
    const RenderSystem* s = RenderSystem::find();
    return s ? s->screenHeight() : RenderSystem::kDefaultScreenHeight;
}

void Screen::setSize(int width, int height) { RenderSystem::install().setScreenSize(width, height); }

}  // namespace cb
