/*
 * Turns a frame's draw list into GL calls. create links three programs and builds one vertex array
 * for each primitive mesh; render then uploads the instances and ribbon vertices once, fills the
 * shadow map and draws the views from those shared buffers. A batch names a mesh and a range of
 * the instance buffer, and bindInstances points the mesh's vertex array at that range. Textures
 * and render targets are made on first use and kept by name. GL state such as depth writes,
 * culling and the active texture unit carries over between steps, so their order matters.
 */
#include "engine/render/gl/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/render/gl/gl_program.h"
#include "engine/render/gl/gl_shaders.h"
#include "engine/render/mesh_data.h"
#include "engine/render/procedural_textures.h"

namespace cb::gl {

// GL names for one primitive. The vertex array records the index buffer and the attribute layout,
// so binding `vao` is enough before bindInstances and a draw.
struct GlRenderer::Mesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
};

struct GlRenderer::Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int size = 0;
};

namespace {

GLint loc(GLuint p, const char* name) { return glGetUniformLocation(p, name); }

constexpr GLuint kInstanceAttrib = 3;  // 3-6 matrix, 7 colour, 8 emission, 9 uv

}  // namespace

std::unique_ptr<GlRenderer> GlRenderer::create(bool es, std::string& error) {
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    // A half-built renderer is destroyed here; the destructor copes because GL ignores the name 0
    // on deletion.
    if (!r->init(es, error)) return nullptr;
    return r;
}

bool GlRenderer::init(bool es, std::string& error) {
    // ES has no default float precision in fragment shaders and none for shadow samplers, so the
    // header must give both.
    const std::string header = es ? "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n"
                                  : "#version 330 core\n";
    // Each link runs only if the one before it worked, so `error` keeps the first failure and a
    // zero skyProgram_ means that one of the three failed.
    sceneProgram_ = linkProgram(header, kSceneVertex, kSceneFragment, error);
    if (sceneProgram_) shadowProgram_ = linkProgram(header, kShadowVertex, kShadowFragment, error);
    if (shadowProgram_) skyProgram_ = linkProgram(header, kSkyVertex, kSkyFragment, error);
    if (!skyProgram_) return false;

    glGenBuffers(1, &instanceBuffer_);
    // Indexed straight by the enum value. The loop starts at 1, so slot 0 stays null and a batch
    // must not name it; Capsule is taken to be the highest value, so a primitive added after it
    // needs this bound moved.
    meshes_.resize(static_cast<std::size_t>(PrimitiveMesh::Capsule) + 1);
    for (std::size_t i = 1; i < meshes_.size(); ++i) {
        const MeshData data = makePrimitiveMesh(static_cast<PrimitiveMesh>(i));
        auto m = std::make_unique<Mesh>();
        glGenVertexArrays(1, &m->vao);
        glBindVertexArray(m->vao);
        glGenBuffers(1, &m->vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m->vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
        glGenBuffers(1, &m->ibo);
        // This binding is stored in the vertex array, unlike the GL_ARRAY_BUFFER one, so it must
        // be made while that array is bound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m->ibo);
        // Two bytes an index, to agree with GL_UNSIGNED_SHORT in the draw calls; a mesh can
        // therefore address at most 65536 vertices.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * 2), data.indices.data(),
                     GL_STATIC_DRAW);
        m->indexCount = static_cast<GLsizei>(data.indices.size());
        // Locations 3 to 9. A divisor of 1 moves them on once per instance instead of once per
        // vertex; bindInstances sets their pointers later, for each batch.
        for (GLuint a = kInstanceAttrib; a < kInstanceAttrib + 7; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        meshes_[i] = std::move(m);
    }
    // Ribbons: world-space positions and uvs; the instance inputs stay constant.
    glGenVertexArrays(1, &ribbonVao_);
    glBindVertexArray(ribbonVao_);
    glGenBuffers(1, &ribbonBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, ribbonBuffer_);
    // Only 0 and 2 are enabled; the other shader inputs then read the constants that drawView sets
    // with glVertexAttrib.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(RibbonVertex), reinterpret_cast<void*>(offsetof(RibbonVertex, position)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(RibbonVertex), reinterpret_cast<void*>(offsetof(RibbonVertex, uv)));
    glBindVertexArray(0);

    const unsigned char white[4] = {255, 255, 255, 255};
    white_ = uploadTexture(1, 1, white, true);
    return true;
}

GlRenderer::~GlRenderer() {
    for (auto& m : meshes_)
        if (m) {
            glDeleteVertexArrays(1, &m->vao);
            glDeleteBuffers(1, &m->vbo);
            glDeleteBuffers(1, &m->ibo);
        }
    for (auto& [name, t] : targets_) {
        glDeleteFramebuffers(1, &t->fbo);
        glDeleteTextures(1, &t->color);
        glDeleteRenderbuffers(1, &t->depth);
    }
    for (auto& [name, t] : textures_) glDeleteTextures(1, &t);
    glDeleteTextures(1, &white_);
    glDeleteTextures(1, &shadowTex_);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteBuffers(1, &ribbonBuffer_);
    glDeleteVertexArrays(1, &ribbonVao_);
    glDeleteProgram(sceneProgram_);
    glDeleteProgram(shadowProgram_);
    glDeleteProgram(skyProgram_);
}

unsigned GlRenderer::uploadTexture(int width, int height, const unsigned char* rgba, bool repeat) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // GL's first row is the bottom one; the flip is undone by v running upwards in the meshes.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return t;
}

// Looks in the cache first, then tries the procedural generator, then the image loader. A first
// use uploads, and so changes the texture bound on the active unit, even in the middle of a pass.
unsigned GlRenderer::texture(std::string_view path) {
    if (path.empty()) return 0;
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    unsigned id = 0;
    std::string error;
    if (ProceduralTexture p; makeProceduralTexture(path, p)) {
        id = uploadTexture(p.width, p.height, p.rgba.data(), true);
    } else if (isProceduralTexture(path)) {
        error = "no such procedural texture";
    } else if (loadImage_) {
        int w = 0, h = 0;
        std::vector<unsigned char> rgba;
        if (loadImage_(std::string(path), w, h, rgba, error)) id = uploadTexture(w, h, rgba.data(), true);
    } else {
        error = "no image loader";
    }
    if (!id) Log::error(cat("texture '", path, "' is not drawn: ", error));
    // The stored 0 also means that a loader set later does not retry this path.
    textures_.emplace(std::string(path), id);  // a failure is reported once
    return id;
}

unsigned GlRenderer::targetTexture(std::string_view name) const {
    auto it = targets_.find(name);
    return it == targets_.end() ? 0 : it->second->color;
}

// Reuses the surface when the size matches, else deletes and rebuilds it. A rebuild gives a new
// colour texture, so a name from targetTexture should be asked for again each frame. Views that
// share a target name must also share a size, or each one discards the other's picture.
GlRenderer::Target& GlRenderer::target(const std::string& name, int size) {
    auto it = targets_.find(name);
    if (it != targets_.end() && it->second->size == size) return *it->second;
    if (it != targets_.end()) {
        glDeleteFramebuffers(1, &it->second->fbo);
        glDeleteTextures(1, &it->second->color);
        glDeleteRenderbuffers(1, &it->second->depth);
        targets_.erase(it);
    }
    auto t = std::make_unique<Target>();
    t->size = size;
    glGenTextures(1, &t->color);
    glBindTexture(GL_TEXTURE_2D, t->color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &t->depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t->depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size, size);
    glGenFramebuffers(1, &t->fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t->depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::error(cat("render target '", name, "' is incomplete; it stays empty"));
    Target& ref = *t;
    targets_.emplace(name, std::move(t));
    return ref;
}

// Shifts the attribute pointers by `first` instances, as GL 3.3 and ES 3.0 have no draw call with
// a base instance. The pointers go into the bound vertex array, so the mesh's must be bound before
// this call. For first = 10, the second matrix column is read at 10 * sizeof(DrawInstance), plus
// the offset of `world`, plus 16 bytes.
void GlRenderer::bindInstances(std::uint32_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const std::size_t base = first * sizeof(DrawInstance);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(kInstanceAttrib + c, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                              reinterpret_cast<void*>(base + offsetof(DrawInstance, world) + c * 16));
    glVertexAttribPointer(kInstanceAttrib + 4, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                          reinterpret_cast<void*>(base + offsetof(DrawInstance, color)));
    glVertexAttribPointer(kInstanceAttrib + 5, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                          reinterpret_cast<void*>(base + offsetof(DrawInstance, emission)));
    glVertexAttribPointer(kInstanceAttrib + 6, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                          reinterpret_cast<void*>(base + offsetof(DrawInstance, uv)));
}

void GlRenderer::render(const DrawList& frame) {
    calls_ = 0;
    screenW_ = Screen::width();
    screenH_ = Screen::height();
    const auto& inst = frame.instances();
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const std::size_t bytes = std::max<std::size_t>(inst.size(), 1) * sizeof(DrawInstance);
    // Grows to twice the need and does not shrink. If 100 instances come and only 80 fit, room for
    // 200 is made, so counts up to 200 cause no further growth.
    if (bytes > instanceCapacity_) instanceCapacity_ = bytes * 2;
    // Orphaning the buffer lets the driver keep drawing last frame's copy.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    if (!inst.empty()) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(inst.size() * sizeof(DrawInstance)), inst.data());
    const auto& rv = frame.ribbonVertices();
    if (!rv.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, ribbonBuffer_);
        const std::size_t rb = rv.size() * sizeof(RibbonVertex);
        if (rb > ribbonCapacity_) ribbonCapacity_ = rb * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ribbonCapacity_), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(rb), rv.data());
    }

    // The screen starts as fog colour, so a frame without cameras is not garbage.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screenW_, screenH_);
    const Vec3 fog = frame.environment().fogColor;
    glClearColor(fog.x, fog.y, fog.z, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // LEQUAL, not LESS: the sky is put exactly at depth 1.0 and must pass against a cleared
    // buffer.
    glDepthFunc(GL_LEQUAL);
    // Comes before the views, which sample the map and use lightVP_. It leaves its own framebuffer
    // and viewport set, and drawView replaces both.
    drawShadows(frame);
    for (const DrawView& v : frame.views()) drawView(frame, v);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screenW_, screenH_);
}

void GlRenderer::drawShadows(const DrawList& frame) {
    const DrawEnvironment& env = frame.environment();
    const int size = env.shadowMapSize();
    // drawView reads this flag, so it is written before the early return; a frame without shadows
    // would otherwise keep the last frame's value.
    shadowsOn_ = size > 0 && !frame.views().empty();
    if (!shadowsOn_) return;
    if (size != shadowSize_) {
        if (!shadowTex_) glGenTextures(1, &shadowTex_);
        glBindTexture(GL_TEXTURE_2D, shadowTex_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Makes a lookup return the result of a comparison, 1 where the given depth is at most the
        // stored one, rather than the depth itself. The sampler2DShadow in the scene shader needs
        // this mode.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        shadowSize_ = size;
    }
    // The shadowed area follows the first screen view: a box round the point
    // half the shadow distance ahead of its eye.
    const DrawView* main = &frame.views().front();
    for (const DrawView& v : frame.views())
        if (!v.target) {
            main = &v;
            break;
        }
    const Mat4 camToWorld = glm::inverse(main->view);
    // The view looks along +Z, so the third column is the direction ahead. Only x and z are used
    // below: with a range of 100 a level camera puts the focus 40 units ahead, and looking down
    // brings it nearer.
    const Vec3 forward = Vec3(camToWorld[2]);
    const float range = env.shadowDistance();
    Vec3 focus = main->eye + Vec3(forward.x, 0, forward.z) * (range * 0.4f);
    // Snapped to whole texels so edges do not crawl as the camera moves.
    const float texel = 2 * range / static_cast<float>(size);
    // With range 100 and size 2048 a texel is 200 / 2048, about 0.098 units; x = 12.34 is 126.4
    // texels, floored to 126, which gives 12.30.
    focus.x = std::floor(focus.x / texel) * texel;
    focus.z = std::floor(focus.z / texel) * texel;
    const Vec3 sun = env.sunDirection;
    // lookAt breaks down when up is parallel to the viewing direction, so a nearly vertical sun
    // takes Z instead.
    const Vec3 up = std::abs(sun.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    // With a unit sun direction the light's eye stands 300 units from the focus, towards the sun.
    // The planes at 1 and 600 then take in casters from 299 units before the focus to 300 beyond
    // it, measured along the rays.
    lightVP_ = glm::orthoRH_NO(-range, range, -range, range, 1.0f, 600.0f) * glm::lookAtRH(focus - sun * 300.0f, focus, up);

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, size, size);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Both sides of a face cast, which also makes the winding under this right-handed light view
    // irrelevant.
    glDisable(GL_CULL_FACE);
    glUseProgram(shadowProgram_);
    glUniformMatrix4fv(loc(shadowProgram_, "uLightVP"), 1, GL_FALSE, glm::value_ptr(lightVP_));
    for (const DrawBatch& b : frame.batches()) {
        if (!b.castsShadow) continue;
        const Mesh& m = *meshes_[static_cast<std::size_t>(b.mesh)];
        glBindVertexArray(m.vao);
        bindInstances(b.first);
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(b.count));
        ++calls_;
    }
}

// Draws one view in passes that build on each other: the sky without depth writes, solid things,
// ribbons, then blended things. The sky loop stops at the first batch of another kind, so the list
// must hold its sky batches first; the later loops scan the whole list and pick by pass.
void GlRenderer::drawView(const DrawList& frame, const DrawView& v) {
    const DrawEnvironment& env = frame.environment();
    if (v.target) {
        Target& t = target(*v.target, std::max(v.targetSize, 1));
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    const GLint x = static_cast<GLint>(v.viewport.x), y = static_cast<GLint>(v.viewport.y);
    const GLsizei w = static_cast<GLsizei>(v.viewport.z), h = static_cast<GLsizei>(v.viewport.w);
    glViewport(x, y, w, h);
    // glClear ignores the viewport; the scissor box keeps one view's clear from wiping the others.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    glDepthMask(GL_TRUE);
    glClearColor(v.clearColor.x, v.clearColor.y, v.clearColor.z, 1);
    glClear(GL_DEPTH_BUFFER_BIT | (v.clearsColor ? GL_COLOR_BUFFER_BIT : 0));
    glDisable(GL_SCISSOR_TEST);
    const Mat4 viewProj = v.projection * v.view;
    // Fog never starts nearer than the view's own far plane allows.
    const float fogEnd = std::min(env.fogEnd, v.farClip), fogStart = std::min(env.fogStart, fogEnd * 0.5f);

    // The camera's view is left-handed: outward faces appear clockwise.
    glFrontFace(GL_CW);
    for (const DrawBatch& b : frame.batches()) {
        const Mesh& m = *meshes_[static_cast<std::size_t>(b.mesh)];
        if (b.pass == DrawPass::Sky) {
            if (!v.sees(b)) continue;
            glUseProgram(skyProgram_);
            glUniformMatrix4fv(loc(skyProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
            glUniform3fv(loc(skyProgram_, "uEye"), 1, glm::value_ptr(v.eye));
            glUniform1f(loc(skyProgram_, "uRadius"), v.farClip * 0.5f);
            glUniform3fv(loc(skyProgram_, "uFogColor"), 1, glm::value_ptr(env.fogColor));
            glUniform4fv(loc(skyProgram_, "uTint"), 1, glm::value_ptr(frame.instances()[b.first].color));
            glUniform1f(loc(skyProgram_, "uRotation"), b.rotation);
            glDisable(GL_CULL_FACE);
            glDepthMask(GL_FALSE);
            glBindVertexArray(m.vao);
            // The sky shader reads no instance input, but those arrays are enabled in the vertex
            // array and need a buffer behind them.
            bindInstances(b.first);
            glDrawElements(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr);
            ++calls_;
            continue;
        }
        break;
    }

    glUseProgram(sceneProgram_);
    glUniformMatrix4fv(loc(sceneProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(loc(sceneProgram_, "uLightVP"), 1, GL_FALSE, glm::value_ptr(lightVP_));
    glUniform3fv(loc(sceneProgram_, "uEye"), 1, glm::value_ptr(v.eye));
    glUniform3fv(loc(sceneProgram_, "uSunDir"), 1, glm::value_ptr(env.sunDirection));
    glUniform3fv(loc(sceneProgram_, "uSunColor"), 1, glm::value_ptr(env.sunColor));
    glUniform3fv(loc(sceneProgram_, "uAmbient"), 1, glm::value_ptr(env.ambient));
    glUniform3fv(loc(sceneProgram_, "uFogColor"), 1, glm::value_ptr(env.fogColor));
    // The end is held to the far plane and the start to half the end: fog from 300 to 500 with a
    // far plane of 200 becomes 100 to 200.
    glUniform2f(loc(sceneProgram_, "uFog"), fogStart, fogEnd);
    glUniform1i(loc(sceneProgram_, "uUseShadow"), shadowsOn_ ? 1 : 0);
    glUniform1f(loc(sceneProgram_, "uShadowTexel"), shadowSize_ > 0 ? 1.0f / static_cast<float>(shadowSize_) : 0.0f);
    glUniform1i(loc(sceneProgram_, "uShadow"), 1);
    glUniform1i(loc(sceneProgram_, "uTex"), 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowsOn_ ? shadowTex_ : 0);
    // Unit 0 must be active again: texture() and drawBatch bind on the current unit and would
    // otherwise replace the shadow map.
    glActiveTexture(GL_TEXTURE0);
    const GLint useTex = loc(sceneProgram_, "uUseTex"), unlit = loc(sceneProgram_, "uUnlit");

    auto drawBatch = [&](const DrawBatch& b) {
        const Mesh& m = *meshes_[static_cast<std::size_t>(b.mesh)];
        const unsigned tex = texture(b.texture);
        glUniform1i(useTex, tex ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, tex ? tex : white_);
        glUniform1i(unlit, b.shader == DrawShader::Unlit ? 1 : 0);
        glBindVertexArray(m.vao);
        bindInstances(b.first);
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(b.count));
        ++calls_;
    };

    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    for (const DrawBatch& b : frame.batches())
        if (b.pass == DrawPass::Opaque && v.sees(b)) drawBatch(b);

    // Route ribbons lie on the road: drawn over it, unlit so they read at any angle.
    if (!frame.ribbons().empty()) {
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Negative values pull the ribbon's depth towards the viewer, so it wins the test against
        // a road in the same plane, while things clearly nearer still hide it.
        glPolygonOffset(-2, -2);
        glBindVertexArray(ribbonVao_);
        glUniform1i(useTex, 0);
        glUniform1i(unlit, 1);
        glBindTexture(GL_TEXTURE_2D, white_);
        const Mat4 identity(1.0f);
        // An identity model matrix leaves the world-space points where they are. These constants
        // are context state, not part of the vertex array, so they are set again for each view.
        for (GLuint c = 0; c < 4; ++c) glVertexAttrib4fv(kInstanceAttrib + c, glm::value_ptr(identity[static_cast<int>(c)]));
        glVertexAttrib4f(1, 0, 1, 0, 0);
        glVertexAttrib4f(kInstanceAttrib + 5, 0, 0, 0, 0);
        glVertexAttrib4f(kInstanceAttrib + 6, 1, 1, 0, 0);
        for (const DrawRibbon& r : frame.ribbons()) {
            glVertexAttrib4fv(kInstanceAttrib + 4, glm::value_ptr(r.color));
            glDrawArrays(GL_TRIANGLE_STRIP, static_cast<GLint>(r.firstVertex), static_cast<GLsizei>(r.vertexCount));
            ++calls_;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    // Transparent things last, blended over what is already there.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Blended faces are still tested against solid depth but do not hide each other; they blend in
    // list order.
    glDepthMask(GL_FALSE);
    glEnable(GL_CULL_FACE);
    for (const DrawBatch& b : frame.batches())
        if (b.pass == DrawPass::Transparent && v.sees(b)) drawBatch(b);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace cb::gl
