/*
 * Keeps a renderer's place in the render system in step with its enabled state and gives access to
 * its first material, either shared or as a private copy. OnEnable lists it; OnDisable or the
 * destructor takes it out.
 */
#include "engine/render/renderer.h"

#include "engine/core/game_object.h"
#include "engine/render/render_system.h"

namespace cb {

Renderer::~Renderer() {
    if (listed_)
        if (RenderSystem* s = RenderSystem::find()) s->remove(*this);
}

Bounds Renderer::bounds() const {
    Bounds b;
    if (worldBounds(b)) return b;
    return Bounds{transform() ? transform()->position() : Vec3(0, 0, 0), Vec3(0, 0, 0)};
}

std::shared_ptr<Material> Renderer::sharedMaterial() const { return materials.empty() ? nullptr : materials[0]; }

void Renderer::setSharedMaterial(std::shared_ptr<Material> m) {
    if (materials.empty()) materials.resize(1);
    materials[0] = std::move(m);
}

Material& Renderer::material() {
    if (materials.empty()) materials.resize(1);
    std::shared_ptr<Material>& first = materials[0];
    // The copy is reused only while it still fills slot 0; after setSharedMaterial puts another
    // there, the next call clones that one. own_ is weak, so a replaced copy is not kept alive.
    if (first && own_.lock() == first) return *first;
    if (first) {
        first = first->clone();
        first->name += " (Instance)";
    } else {
        first = std::make_shared<Material>();
        first->name = "Default";
    }
    own_ = first;
    return *first;
}

void Renderer::fields(FieldVisitor& f) { f("materials", materials); }

void Renderer::OnEnable() {
    if (RenderSystem* s = RenderSystem::find()) s->add(*this);
}

void Renderer::OnDisable() {
    visible_ = false;
    viewMask_ = 0;
    if (RenderSystem* s = RenderSystem::find()) s->remove(*this);
}

}  // namespace cb
