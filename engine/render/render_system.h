#pragma once
// Keeps the enabled cameras and renderers of the running engine and, once per
// frame after LateUpdate (when cameras have followed their targets), decides
// which renderers some camera sees. Headless runs do this too: the traffic
// pool recycles only what no camera sees.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/system.h"
#include "engine/render/draw_list.h"
#include "engine/render/frustum.h"
#include "engine/render/render_backend.h"

namespace cb {

class Camera;
class Renderer;

class RenderSystem final : public EngineSystem {
public:

    // Picks up every camera and renderer already enabled in the loaded scenes.
    RenderSystem();
    ~RenderSystem() override;

    // The current engine's render system, or null before one was needed.
    static RenderSystem* find();
    // The current engine's render system, installed on first use.
    static RenderSystem& install();

    void afterLateUpdate() override { updateVisibility(); }
    // Builds the frame's draw list and hands it to the back end.
    void draw() override;
    // The window sets its GL back end here; null puts back the counting one.
    void setBackend(std::unique_ptr<RenderBackend> backend);
    RenderBackend& backend() { return *backend_; }
    const DrawList& drawList() const { return drawList_; }
    // Enabled renderers, in no particular order.
    const std::vector<Renderer*>& renderers() const { return renderers_; }
    // Recomputes Renderer::isVisible for every enabled renderer.
    void updateVisibility();

    // Enabled cameras in the order they were enabled (those enabled before the
    // system existed come first, in scene order).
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
    DrawList drawList_;
    std::unique_ptr<RenderBackend> backend_ = std::make_unique<NullRenderBackend>();
};

}  // namespace cb
