#pragma once
// Where a frame's draw list goes. The render system builds the list after
// LateUpdate and hands it to its back end: the null one (headless runs, tests,
// benchmarks) only counts what a GPU would be asked to do; the window's back
// end draws it with OpenGL.
#include "engine/render/draw_list.h"

namespace cb {

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void render(const DrawList& frame) = 0;
    // Instanced draw calls of the last frame rendered.
    virtual int drawCalls() const = 0;
};

class NullRenderBackend final : public RenderBackend {
public:
    void render(const DrawList& frame) override { calls_ = frame.drawCalls(); }
    int drawCalls() const override { return calls_; }

private:
    int calls_ = 0;
};

}  // namespace cb
