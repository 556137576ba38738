#pragma once
// What every drawn thing shares: its materials, the enabled flag and whether
// any enabled camera saw it in the last visibility pass.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/bounds.h"
#include "engine/render/material.h"

namespace cb {

class Renderer : public Behaviour {
public:
    std::vector<std::shared_ptr<Material>> materials;

    // Seen by at least one enabled camera in this frame's pass (after
    // LateUpdate); false at once when the renderer or its object is switched off.
    bool isVisible() const { return visible_; }
    // Which cameras saw it in that pass: bit i for the i-th of
    // RenderSystem::cameras() (the first 32), so each view draws only its own.
    std::uint32_t viewMask() const { return viewMask_; }

    // The world-space box of what is drawn; false when nothing is drawn.
    virtual bool worldBounds(Bounds& out) const = 0;
    // worldBounds, or an empty box at the object's position.
    Bounds bounds() const;

    // The first material, shared with every other renderer that names it.
    std::shared_ptr<Material> sharedMaterial() const;
    void setSharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own copy of its first material, made on first use, so
    // changing it leaves the shared one and other renderers alone.
    Material& material();

    void fields(FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;
    ~Renderer() override;

private:
    friend class RenderSystem;
    bool visible_ = false;
    std::uint32_t viewMask_ = 0;
    std::uint32_t listed_ = 0;  // 1 + index in the render system's list; 0 when not listed
    bool meshList_ = false;     // which of its lists
    std::weak_ptr<Material> own_;  // the copy material() made for this renderer
};

}  // namespace cb
