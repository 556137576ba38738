/*
 * Draws Dear ImGui's output with one shader program, one vertex array and two buffers that are
 * refilled for each command list. The constructor creates these, uploadFonts() makes the atlas
 * texture and hands its name to ImGui, and draw() gets that name back through the commands. All of
 * it, the destructor included, needs the GL context to be current. If the program fails to link,
 * ok() is false and draw() does nothing.
 */
#include "engine/render/gl/gl_imgui.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <cstddef>
#include <string>

#include "engine/core/log.h"
#include "engine/render/gl/gl_program.h"

namespace cb::gl {
namespace {

// Neither source has a #version line; it comes from the header chosen in the constructor, since ES
// and desktop GL need different ones.
const char* const kVertex = R"(
layout(location=0) in vec2 aPos; layout(location=1) in vec2 aUV; layout(location=2) in vec4 aColor;
uniform mat4 uProj; out vec2 vUV; out vec4 vColor;
void main() { vUV = aUV; vColor = aColor; gl_Position = uProj * vec4(aPos, 0.0, 1.0); })";
const char* const kFragment = R"(
in vec2 vUV; in vec4 vColor; uniform sampler2D uTex; out vec4 fragColor;
void main() { fragColor = vColor * texture(uTex, vUV); })";

}  // namespace

GlImGui::GlImGui(bool es) {
    const std::string header = es ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
    std::string error;
    program_ = linkProgram(header, kVertex, kFragment, error);
    if (!program_) {
        Log::error(cat("the UI shader: ", error));
        return;
    }
    projLoc_ = glGetUniformLocation(program_, "uProj");
    texLoc_ = glGetUniformLocation(program_, "uTex");
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The element buffer binding is stored in the vertex array, so the array must be bound here
    // and unbound before that binding changes.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    // Four bytes normalised to 0..1, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert), reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);
}

GlImGui::~GlImGui() {
    // GL ignores the name 0 in these calls, so objects that were not created need no test.
    glDeleteTextures(1, &fontTex_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
}

void GlImGui::uploadFonts() {
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    // A repeated call refills the same texture, so the name ImGui already holds stays valid.
    if (!fontTex_) glGenTextures(1, &fontTex_);
    glBindTexture(GL_TEXTURE_2D, fontTex_);
    // Only level 0 is uploaded; GL's default minifying filter expects mipmaps and would leave the
    // texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(fontTex_)));
}

void GlImGui::draw(const ImDrawData& data, int fbW, int fbH) {
    // A minimised window can report a framebuffer of size zero.
    if (!program_ || fbW <= 0 || fbH <= 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, fbW, fbH);
    glEnable(GL_BLEND);
    // Alpha is added with factor ONE so that it accumulates as coverage: 0.5 drawn over an opaque
    // 1 stays 1, where SRC_ALPHA would lower it to 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    // The UI is layered by drawing order alone, later triangles over earlier ones.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    glUseProgram(program_);
    const float l = data.DisplayPos.x, r = data.DisplayPos.x + data.DisplaySize.x;
    const float t = data.DisplayPos.y, b = data.DisplayPos.y + data.DisplaySize.y;
    // Column-major orthographic projection with y pointing down: on a 1280 by 720 display at the
    // origin, (0, 0) maps to (-1, 1) and (1280, 720) to (1, -1).
    const float proj[16] = {2 / (r - l), 0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, -1, 0, (r + l) / (l - r), (t + b) / (b - t), 0, 1};
    glUniformMatrix4fv(projLoc_, 1, GL_FALSE, proj);
    glUniform1i(texLoc_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    // Unlike the element buffer, this binding is not part of the vertex array, and glBufferData
    // below writes to whatever is bound.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const float sx = data.FramebufferScale.x, sy = data.FramebufferScale.y;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList* list = data.CmdLists[n];
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->VtxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawVert)),
                     list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->IdxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawIdx)),
                     list->IdxBuffer.Data, GL_STREAM_DRAW);
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            // Commands that carry a callback are skipped without calling it.
            if (cmd.UserCallback) continue;
            // Clip rectangles are in display coordinates; subtracting the origin and scaling gives
            // framebuffer pixels.
            const float x0 = (cmd.ClipRect.x - l) * sx, y0 = (cmd.ClipRect.y - t) * sy;
            const float x1 = (cmd.ClipRect.z - l) * sx, y1 = (cmd.ClipRect.w - t) * sy;
            // Empty rectangles show nothing, and a negative size would be a GL error in glScissor.
            if (x1 <= x0 || y1 <= y0) continue;
            // GL measures the scissor box from the bottom, so y is flipped: at height 720, a clip
            // from y 100 to 300 starts at 420 and is 200 high.
            glScissor(static_cast<GLint>(x0), static_cast<GLint>(static_cast<float>(fbH) - y1), static_cast<GLsizei>(x1 - x0),
                      static_cast<GLsizei>(y1 - y0));
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<std::intptr_t>(cmd.GetTexID())));
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                           sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<std::intptr_t>(cmd.IdxOffset * sizeof(ImDrawIdx))));
        }
    }
    // Scissoring left on would also cut later clears. Depth testing is on again afterwards, while
    // face culling stays off.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

}  // namespace cb::gl
