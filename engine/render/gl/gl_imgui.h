#pragma once
// Draws Dear ImGui's draw data (the drawn UI and the inspector) with the same
// GL entry points and shader header as the scene renderer.
struct ImDrawData;

namespace cb::gl {

class GlImGui {
public:
    explicit GlImGui(bool es);
    ~GlImGui();
    bool ok() const { return program_ != 0; }
    // Uploads ImGui's font atlas; call after adding fonts.
    void uploadFonts();
    void draw(const ImDrawData& data, int framebufferWidth, int framebufferHeight);

private:
    unsigned program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0, fontTex_ = 0;
    int projLoc_ = -1, texLoc_ = -1;
};

}  // namespace cb::gl
