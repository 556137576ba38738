#pragma once
// Draws a DrawList with OpenGL ES 3.0 or OpenGL 3.3 core (entry points through
// libepoxy), on the context current when it is made: a shadow map from the
// sun, then every view — sky, opaque batches, route ribbons, transparent
// batches — with one instanced call a batch, into the screen or a named
// render target.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/render_backend.h"

namespace cb::gl {

class GlRenderer final : public RenderBackend {
public:
    // Null with `error` when the context lacks what the renderer needs.
    // `es`: the context is OpenGL ES 3.0 (else 3.3 core).
    static std::unique_ptr<GlRenderer> create(bool es, std::string& error);
    ~GlRenderer() override;

    void render(const DrawList& frame) override;
    int drawCalls() const override { return calls_; }

    // The colour texture of a render target some camera drew into (0 before
    // the first frame that drew it), for the UI to show.
    unsigned targetTexture(std::string_view name) const;
    // The GL texture for an image path ("procedural/..." or a PNG/JPEG under
    // data/), made on first use; 0 when it cannot be loaded (logged once).
    unsigned texture(std::string_view path);
    // Uploads RGBA pixels (top row first) as a mip-mapped, repeating texture.
    static unsigned uploadTexture(int width, int height, const unsigned char* rgba, bool repeat);

    // Reads an image file into RGBA pixels; the app gives the engine's decoder.
    using ImageLoader = std::function<bool(const std::string& path, int& w, int& h, std::vector<unsigned char>& rgba,
                                           std::string& error)>;
    void setImageLoader(ImageLoader loader) { loadImage_ = std::move(loader); }

    int screenWidth() const { return screenW_; }
    int screenHeight() const { return screenH_; }

private:
    GlRenderer() = default;
    struct Mesh;
    struct Target;
    bool init(bool es, std::string& error);
    void drawShadows(const DrawList& frame);
    void drawView(const DrawList& frame, const struct DrawView& v);
    void bindInstances(std::uint32_t first);
    Target& target(const std::string& name, int size);

    unsigned sceneProgram_ = 0, shadowProgram_ = 0, skyProgram_ = 0;
    std::vector<std::unique_ptr<Mesh>> meshes_;  // by PrimitiveMesh
    unsigned instanceBuffer_ = 0;
    std::size_t instanceCapacity_ = 0;
    unsigned ribbonVao_ = 0, ribbonBuffer_ = 0;
    std::size_t ribbonCapacity_ = 0;
    unsigned shadowTex_ = 0, shadowFbo_ = 0;
    int shadowSize_ = 0;
    Mat4 lightVP_{1.0f};
    bool shadowsOn_ = false;
    std::map<std::string, std::unique_ptr<Target>, std::less<>> targets_;
    std::map<std::string, unsigned, std::less<>> textures_;
    unsigned white_ = 0;
    ImageLoader loadImage_;
    int calls_ = 0;
    int screenW_ = 0, screenH_ = 0;
};

}  // namespace cb::gl
