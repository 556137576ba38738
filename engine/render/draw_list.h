#pragma once
// One frame's drawing, independent of any graphics API: the views (cameras in
// depth order) and every visible renderer as an instance — world matrix,
// colour, emission, texture placement — sorted into batches that share a mesh
// and a material, so a back end draws each batch with one instanced call.
// Built into reused arrays: a warm frame allocates nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh_filter.h"

namespace cb {

class Material;
class RenderSystem;

enum class DrawPass : std::uint8_t { Sky = 0, Opaque = 1, Transparent = 2 };
enum class DrawShader : std::uint8_t { Standard = 0, Sky = 1, Water = 2, Unlit = 3 };

// How an instance's texture coordinates are made (DrawInstance::emission.w).
inline constexpr float kMapMesh = 0;    // the mesh's own
inline constexpr float kMapAlongZ = 1;  // the unit box's x across, z along (a road)
inline constexpr float kMapAlongX = 2;  // the same for a road laid along x
inline constexpr float kMapWorld = 3;   // world position on the face's plane
inline constexpr float kMapFacade = 4;  // the same on the sides; tops take the texture's corner (a plain roof)

struct DrawInstance {
    Mat4 world;
    Vec4 color;     // 0..1 RGBA
    Vec4 emission;  // rgb added after lighting; w: the kMap* mapping
    Vec4 uv;        // scale x, y; offset x, y
};

struct DrawBatch {
    DrawPass pass = DrawPass::Opaque;
    DrawShader shader = DrawShader::Standard;
    PrimitiveMesh mesh = PrimitiveMesh::None;
    const Material* material = nullptr;
    std::string_view texture;  // the material's "_MainTex" path; empty for none
    float rotation = 0;        // "_Rotation" in degrees (turns the sky)
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    bool castsShadow = true;
    int layer = 0;  // of every object in the batch; views skip layers they do not see
    // Bit i: the i-th view saw these instances in the visibility pass (one
    // camera's frustum, not any camera's), so a view draws only its own.
    std::uint8_t views = 0xFF;
};

// A ribbon of triangles in world space (route lines), drawn after opaques.
struct DrawRibbon {
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;  // a triangle strip
    Vec4 color;
};

struct RibbonVertex {
    Vec3 position;
    Vec2 uv;
};

struct DrawView {
    Mat4 view;
    Mat4 projection;
    Vec3 eye;
    Vec4 viewport;  // x, y, width, height in pixels of the screen or of the target
    const std::string* target = nullptr;  // render target name; null for the screen
    int targetSize = 0;
    Vec4 clearColor;
    bool clearsColor = true;
    float farClip = 1000;
    std::uint32_t cullingMask = ~0u;
    std::uint8_t bit = 0;  // this view's bit in DrawBatch::views; 0 past the 8th view, which draws all
    bool sees(const DrawBatch& b) const {
        return b.layer >= 0 && b.layer < 32 && ((cullingMask >> b.layer) & 1u) && (bit == 0 || (b.views & bit));
    }
};

// What the frame is lit and fogged with; quality picks shadow size and range.
struct DrawEnvironment {
    Vec3 sunDirection = glm::normalize(Vec3(0.45f, -1.0f, 0.6f));
    Vec3 sunColor{0.92f, 0.88f, 0.8f};
    Vec3 ambient{0.34f, 0.36f, 0.42f};
    Vec3 fogColor{0.62f, 0.74f, 0.88f};
    float fogStart = 120;
    float fogEnd = 600;
    int quality = 2;  // 1 low … 3 high
    int shadowMapSize() const { return quality >= 3 ? 2048 : quality == 2 ? 1024 : 0; }
    float shadowDistance() const { return quality >= 3 ? 120.f : 80.f; }
    // How far a perspective view reaches; its far plane is drawn in to this.
    static float drawDistanceAt(int quality) { return quality >= 3 ? 1000.f : quality == 2 ? 600.f : 350.f; }
    float drawDistance() const { return drawDistanceAt(quality); }
    int samples() const { return quality >= 3 ? 4 : 0; }
};

class DrawList {
public:
    // What a batch needs from a material, read once per material and frame.
    struct Look {
        const Material* material = nullptr;
        DrawShader shader = DrawShader::Standard;
        DrawPass pass = DrawPass::Opaque;
        Vec4 color{1, 1, 1, 1};
        Vec4 emission{0, 0, 0, 0};
        Vec4 uv{1, 1, 0, 0};
        std::string_view texture;
        float rotation = 0;
        float tileSize = 0;   // "_TileSize" > 0: repeats along the longer side (roads)
        float worldTile = 0;  // "_WorldTile" > 0: repeats in world space on every face
        bool facade = false;  // "_Facade" 1: only on the sides
    };

    DrawList();

    // Collects the enabled cameras (by depth, then enabling order) and every
    // renderer some camera saw in this frame's visibility pass; a batch is
    // drawn only in the views whose own frustum held its instances.
    void build(const RenderSystem& system, int quality);

    const std::vector<DrawView>& views() const { return views_; }
    const std::vector<DrawBatch>& batches() const { return batches_; }
    const std::vector<DrawInstance>& instances() const { return instances_; }
    const std::vector<DrawRibbon>& ribbons() const { return ribbons_; }
    const std::vector<RibbonVertex>& ribbonVertices() const { return ribbonVertices_; }
    const DrawEnvironment& environment() const { return env_; }
    DrawEnvironment& environment() { return env_; }

    // The instanced calls one frame of this list costs: each batch a view sees
    // and each ribbon once per view, plus each shadow-casting batch once for the shadow map.
    int drawCalls() const;

private:
    static constexpr int kMaxBatches = 128;
    struct Item {
        const MeshFilter* filter;
        std::uint16_t bucket;  // the batch it goes to
        std::uint32_t look;    // the material's look in this build
        PrimitiveMesh shape;
    };
    std::uint8_t viewBits(std::uint32_t cameraMask) const;
    void addRibbon(const class LineRenderer& line);
    std::vector<DrawView> views_;
    std::vector<DrawBatch> batches_;
    std::vector<DrawInstance> instances_;
    std::vector<Item> items_;
    std::vector<Look> looks_;
    std::vector<DrawRibbon> ribbons_;
    std::vector<RibbonVertex> ribbonVertices_;
    std::vector<std::uint32_t> cameraOrder_;  // indices into the system's cameras, by depth
    DrawEnvironment env_;
};

}  // namespace cb
