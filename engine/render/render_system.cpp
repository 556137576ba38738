#include "engine/render/render_system.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"

namespace cb {

// Built with the engine, before any object, so every camera and renderer
// finds it when enabled.
RenderSystem::RenderSystem() { views_.reserve(8); }

RenderSystem::~RenderSystem() {
    // The engine tears scenes down first, so these are normally empty.
    for (Camera* c : cameras_) c->listed_.value = false;
    for (Renderer* r : renderers_) r->listed_.value = 0;
}

RenderSystem* RenderSystem::find() { return Engine::exists() ? Engine::current().system<RenderSystem>() : nullptr; }

SystemSpec RenderSystem::spec() { return systemSpec<RenderSystem>("RenderSystem"); }

RenderSystem& RenderSystem::get() {
    if (RenderSystem* s = find()) return *s;
    missingSystem("RenderSystem");
}

void RenderSystem::add(Camera& c) {
    if (c.listed_.value) return;
    c.listed_.value = true;
    cameras_.push_back(&c);
}

void RenderSystem::remove(Camera& c) {
    if (!c.listed_.value) return;
    c.listed_.value = false;
    // Kept in order: "the first main camera" depends on it.
    cameras_.erase(std::find(cameras_.begin(), cameras_.end(), &c));
}

void RenderSystem::add(Renderer& r) {
    if (r.listed_.value) return;
    renderers_.push_back(&r);
    r.listed_.value = static_cast<std::uint32_t>(renderers_.size());
}

void RenderSystem::remove(Renderer& r) {
    if (!r.listed_.value) return;
    // Order does not matter here; the pool switches renderers on and off all the time.
    const std::uint32_t i = r.listed_.value - 1;
    Renderer* last = renderers_.back();
    renderers_[i] = last;
    last->listed_.value = i + 1;
    renderers_.pop_back();
    r.listed_.value = 0;
    r.visible_.value = false;
}

void RenderSystem::updateVisibility() {
    views_.clear();
    for (const Camera* c : cameras_) views_.push_back(View{c->frustum(), static_cast<std::uint32_t>(c->cullingMask)});
    for (Renderer* r : renderers_) {
        bool seen = false;
        Bounds b;
        if (!views_.empty() && r->worldBounds(b)) {
            const int layer = r->gameObject()->layer;
            const bool validLayer = layer >= 0 && layer < 32;
            for (const View& v : views_)
                if (validLayer && ((v.mask >> layer) & 1u) && v.frustum.intersects(b)) {
                    seen = true;
                    break;
                }
        }
        r->visible_.value = seen;
    }
}

}  // namespace cb
