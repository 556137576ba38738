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
class MeshRenderer;
class Renderer;

class RenderSystem final : public EngineSystem {
public:

    RenderSystem();
    ~RenderSystem() override;

    static SystemEntry entry();
    // The current engine's render system, or null when it has none.
    static RenderSystem* find();
    // The current engine's render system (it must have one).
    static RenderSystem& get();

    void afterLateUpdate() override { updateVisibility(); }
    // Builds the frame's draw list and hands it to the back end.
    void draw() override;
    // The window sets its GL back end here; null puts back the counting one.
    void setBackend(std::unique_ptr<RenderBackend> backend);
    RenderBackend& backend() { return *backend_; }
    const DrawList& drawList() const { return drawList_; }
    // Enabled renderers by kind, in no particular order.
    const std::vector<MeshRenderer*>& meshRenderers() const { return meshes_; }
    const std::vector<Renderer*>& otherRenderers() const { return others_; }
    // Recomputes Renderer::isVisible and viewMask for every enabled renderer,
    // with each perspective camera's far plane drawn in to the draw distance
    // of the application's quality level.
    void updateVisibility();

    // Enabled cameras in the order they were enabled.
    const std::vector<Camera*>& cameras() const { return cameras_; }
    std::size_t rendererCount() const { return meshes_.size() + others_.size(); }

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
    // Bit i for each view i that sees the box; views past the 32nd share bit 31.
    std::uint32_t seenBy(int layer, const Bounds& b) const;
    template <class R>
    void removeFrom(std::vector<R*>& list, Renderer& r);

    std::vector<Camera*> cameras_;
    // By kind, so the pass over the many mesh renderers needs no virtual call.
    std::vector<MeshRenderer*> meshes_;
    std::vector<Renderer*> others_;
    std::vector<View> views_;  // reused each pass
    DrawList drawList_;
    std::unique_ptr<RenderBackend> backend_ = std::make_unique<NullRenderBackend>();
};

}  // namespace cb
