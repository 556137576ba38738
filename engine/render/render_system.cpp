#include "engine/render/render_system.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"

namespace cb {

// Built with the engine, before any object, so every camera and renderer
// finds it when enabled.
RenderSystem::RenderSystem() { views_.reserve(8); }

RenderSystem::~RenderSystem() {
    // The engine tears scenes down first, so these are normally empty.
    for (Camera* c : cameras_) c->listed_ = false;
    for (Renderer* r : meshes_) r->listed_ = 0;
    for (Renderer* r : others_) r->listed_ = 0;
}

RenderSystem* RenderSystem::find() { return Engine::exists() ? Engine::current().system<RenderSystem>() : nullptr; }

SystemEntry RenderSystem::entry() { return systemEntry<RenderSystem>("RenderSystem"); }

RenderSystem& RenderSystem::get() {
    if (RenderSystem* s = find()) return *s;
    missingSystem("RenderSystem");
}

void RenderSystem::draw() {
    // The application counts quality levels from 0 (its names' index); drawing from 1.
    drawList_.build(*this, Engine::current().app().qualityLevel + 1);
    backend_->render(drawList_);
}

void RenderSystem::setBackend(std::unique_ptr<RenderBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<NullRenderBackend>();
}

void RenderSystem::add(Camera& c) {
    if (c.listed_) return;
    c.listed_ = true;
    cameras_.push_back(&c);
}

void RenderSystem::remove(Camera& c) {
    if (!c.listed_) return;
    c.listed_ = false;
    // Kept in order: "the first main camera" depends on it.
    cameras_.erase(std::find(cameras_.begin(), cameras_.end(), &c));
}

void RenderSystem::add(Renderer& r) {
    if (r.listed_) return;
    if (auto* m = dynamic_cast<MeshRenderer*>(&r)) {
        meshes_.push_back(m);
        r.listed_ = static_cast<std::uint32_t>(meshes_.size());
        r.meshList_ = true;
    } else {
        others_.push_back(&r);
        r.listed_ = static_cast<std::uint32_t>(others_.size());
        r.meshList_ = false;
    }
}

template <class R>
void RenderSystem::removeFrom(std::vector<R*>& list, Renderer& r) {
    // Order does not matter here; the pool switches renderers on and off all the time.
    const std::uint32_t i = r.listed_ - 1;
    R* last = list.back();
    list[i] = last;
    last->listed_ = i + 1;
    list.pop_back();
}

void RenderSystem::remove(Renderer& r) {
    if (!r.listed_) return;
    if (r.meshList_) removeFrom(meshes_, r);
    else removeFrom(others_, r);
    r.listed_ = 0;
    r.visible_ = false;
    r.viewMask_ = 0;
}

std::uint32_t RenderSystem::seenBy(int layer, const Bounds& b) const {
    if (layer < 0 || layer >= 32) return 0;
    std::uint32_t seen = 0;
    const std::size_t n = views_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const View& v = views_[i];
        if (((v.mask >> layer) & 1u) && v.frustum.intersects(b)) seen |= 1u << std::min<std::size_t>(i, 31);
    }
    return seen;
}

void RenderSystem::updateVisibility() {
    Transform::advanceChangeEpoch();  // what moves from here on is seen at the next pass
    views_.clear();
    const float farLimit = DrawEnvironment::drawDistanceAt(Engine::current().app().qualityLevel + 1);
    for (const Camera* c : cameras_)
        views_.push_back(View{c->frustum(farLimit), static_cast<std::uint32_t>(c->cullingMask)});
    const bool anyView = !views_.empty();
    Bounds b;
    for (MeshRenderer* r : meshes_) {
        r->viewMask_ = anyView && r->MeshRenderer::worldBounds(b) ? seenBy(r->gameObject()->layer, b) : 0;
        r->visible_ = r->viewMask_ != 0;
    }
    for (Renderer* r : others_) {
        r->viewMask_ = anyView && r->worldBounds(b) ? seenBy(r->gameObject()->layer, b) : 0;
        r->visible_ = r->viewMask_ != 0;
    }
}

}  // namespace cb
