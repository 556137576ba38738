#pragma once
// Keeps the enabled cameras and renderers of the running engine and, once per
// frame after LateUpdate (when cameras have followed their targets), decides
// which renderers some camera sees. Headless runs do this too: the traffic
// pool recycles only what no camera sees.
#include <cstdint>
#include <vector>

#include "engine/core/system.h"
#include "engine/render/frustum.h"

namespace cb {

class Camera;
class Renderer;

class RenderSystem final : public EngineSystem {
public:

    RenderSystem();
    ~RenderSystem() override;

    static SystemSpec spec();
    // The current engine's render system, or null when it has none.
    static RenderSystem* find();
    // The current engine's render system (it must have one).
    static RenderSystem& get();

    void afterLateUpdate() override { updateVisibility(); }
    // Recomputes Renderer::isVisible for every enabled renderer.
    void updateVisibility();

    // Enabled cameras in the order they were enabled.
    const std::vector<Camera*>& cameras() const { return cameras_; }
    std::size_t rendererCount() const { return renderers_.size(); }


    // Called by the components as they are enabled and disabled.
    void add(Camera& c);
    void remove(Camera& c);
    void add(Renderer& r);
    void remove(Renderer& r);

private:
    struct View {
        Frustum frustum;
        std::uint32_t mask;
    };
    std::vector<Camera*> cameras_;
    std::vector<Renderer*> renderers_;
    std::vector<View> views_;  // reused each pass
};

}  // namespace cb
