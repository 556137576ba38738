#include "engine/render/draw_list.h"

#include <algorithm>

#include <glm/ext/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"

namespace cb {
namespace {

Vec4 toVec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// What a batch needs from a material, read once per material and frame.
struct MaterialLook {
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

MaterialLook lookOf(const Material* m) {
    MaterialLook l;
    l.material = m;
    if (!m) return l;
    if (m->shader == "Sky") l.shader = DrawShader::Sky;
    else if (m->shader == "Water") l.shader = DrawShader::Water;
    else if (m->shader == "Unlit") l.shader = DrawShader::Unlit;
    bool hasColor = false;
    for (const Material::Property& p : m->properties()) {
        if (p.kind == Material::PropertyKind::Color) {
            if (p.name == "_Color" || (p.name == "_Tint" && !hasColor)) {
                l.color = toVec4(p.color);
                hasColor = hasColor || p.name == "_Color";
            } else if (p.name == "_EmissionColor") {
                l.emission = Vec4(p.color.r, p.color.g, p.color.b, 0);
            }
        } else if (p.kind == Material::PropertyKind::Float) {
            if (p.name == "_Rotation") l.rotation = p.number;
            else if (p.name == "_TileSize") l.tileSize = p.number;
            else if (p.name == "_WorldTile") l.worldTile = p.number;
            else if (p.name == "_Facade") l.facade = p.number != 0;
        } else if (p.name == "_MainTex") {
            l.texture = p.texture.path;
            l.uv = Vec4(p.texture.scale.x, p.texture.scale.y, p.texture.offset.x, p.texture.offset.y);
        }
    }
    if (l.shader == DrawShader::Sky) l.pass = DrawPass::Sky;
    else if (l.color.a < 0.999f || m->shader == "Transparent") l.pass = DrawPass::Transparent;
    return l;
}

}  // namespace

DrawList::DrawList() {
    views_.reserve(8);
    batches_.reserve(64);
    cameraOrder_.reserve(8);
}

void DrawList::build(const RenderSystem& system, int quality) {
    env_.quality = std::clamp(quality, 1, 3);
    views_.clear();
    batches_.clear();
    instances_.clear();
    unsorted_.clear();
    itemBatch_.clear();
    items_.clear();
    ribbons_.clear();
    ribbonVertices_.clear();

    // Cameras by depth; equal depths keep the order they were enabled in.
    std::vector<Camera*> const& cams = system.cameras();
    cameraOrder_.assign(cams.begin(), cams.end());
    std::stable_sort(cameraOrder_.begin(), cameraOrder_.end(), [](const void* a, const void* b) {
        return static_cast<const Camera*>(a)->depth < static_cast<const Camera*>(b)->depth;
    });
    for (const void* p : cameraOrder_) {
        const Camera& c = *static_cast<const Camera*>(p);
        DrawView v;
        v.view = c.worldToCameraMatrix();
        v.projection = c.projectionMatrix();
        v.eye = c.transform()->position();
        v.farClip = c.farClipPlane;
        v.clearColor = toVec4(c.backgroundColor);
        v.clearsColor = c.clearColor;
        if (!c.targetTexture.empty()) {
            v.target = &c.targetTexture;
            v.targetSize = c.pixelWidth();
            v.viewport = Vec4(0, 0, v.targetSize, v.targetSize);
        } else {
            const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
            v.viewport = Vec4(std::clamp(c.rect.x, 0.f, 1.f) * w, std::clamp(c.rect.y, 0.f, 1.f) * h,
                              static_cast<float>(c.pixelWidth()), static_cast<float>(c.pixelHeight()));
        }
        views_.push_back(v);
    }
    if (views_.empty()) return;

    // A handful of materials serve thousands of renderers: read each once.
    MaterialLook looks[64];
    int lookCount = 0;
    auto look = [&](const Material* m) -> const MaterialLook& {
        for (int i = 0; i < lookCount; ++i)
            if (looks[i].material == m) return looks[i];
        if (lookCount == 64) {
            looks[63] = lookOf(m);
            return looks[63];
        }
        looks[lookCount] = lookOf(m);
        return looks[lookCount++];
    };
    // Batches share a texture by name; names get small numbers for the sort key.
    std::string_view textures[64];
    int textureCount = 0;
    auto textureId = [&](std::string_view t) -> std::uint64_t {
        if (t.empty()) return 0;
        for (int i = 0; i < textureCount; ++i)
            if (textures[i] == t) return static_cast<std::uint64_t>(i + 1);
        if (textureCount == 64) return 64;
        textures[textureCount++] = t;
        return static_cast<std::uint64_t>(textureCount);
    };

    for (Renderer* r : system.renderers()) {
        if (!r->isVisible()) continue;
        const Material* m = r->materials.empty() ? nullptr : r->materials[0].get();
        if (auto* lr = dynamic_cast<LineRenderer*>(r)) {
            const auto& pts = lr->positions();
            if (pts.size() < 2) continue;
            DrawRibbon rb;
            rb.firstVertex = static_cast<std::uint32_t>(ribbonVertices_.size());
            rb.color = toVec4(lr->color);
            float along = 0;
            for (std::size_t i = 0; i < pts.size(); ++i) {
                const Vec3 a = pts[i == 0 ? 0 : i - 1], b = pts[i + 1 < pts.size() ? i + 1 : i];
                Vec3 dir(b.x - a.x, 0, b.z - a.z);
                const float len = glm::length(dir);
                dir = len > 1e-5f ? dir / len : Vec3(0, 0, 1);
                const Vec3 side(dir.z, 0, -dir.x);
                const float t = static_cast<float>(i) / static_cast<float>(pts.size() - 1);
                const float half = 0.5f * (lr->startWidth + (lr->endWidth - lr->startWidth) * t);
                if (i > 0) along += glm::length(pts[i] - pts[i - 1]);
                // Lifted a little off the road it lies on.
                const Vec3 p = pts[i] + Vec3(0, 0.08f, 0);
                ribbonVertices_.push_back({p - side * half, {0, along}});
                ribbonVertices_.push_back({p + side * half, {1, along}});
            }
            rb.vertexCount = static_cast<std::uint32_t>(ribbonVertices_.size()) - rb.firstVertex;
            ribbons_.push_back(rb);
            continue;
        }
        auto* mr = dynamic_cast<MeshRenderer*>(r);
        if (!mr) continue;
        const MeshFilter* mf = r->gameObject()->getComponent<MeshFilter>();
        if (!mf) continue;
        const PrimitiveMesh shape = mf->shape();
        if (shape == PrimitiveMesh::None) continue;
        const MaterialLook& l = look(m);
        Vec3 size = mf->size;
        if (shape == PrimitiveMesh::Plane) size.y = 1;
        if (shape == PrimitiveMesh::Quad) size.z = 1;
        DrawInstance inst;
        inst.world = glm::scale(r->transform()->localToWorld(), size);
        inst.color = l.color;
        inst.emission = l.emission;
        inst.uv = l.uv;
        if (l.tileSize > 0) {
            // World-sized tiling that runs along the longer side, so lane
            // markings follow a road whichever way it is laid.
            const Vec3 s = mf->size * r->transform()->lossyScale();
            const bool alongX = std::abs(s.x) > std::abs(s.z);
            inst.uv.x *= (alongX ? s.z : s.x) / l.tileSize;
            inst.uv.y *= (alongX ? s.x : s.z) / l.tileSize;
            inst.emission.w = alongX ? kMapAlongX : kMapAlongZ;
        } else if (l.worldTile > 0) {
            inst.uv.x /= l.worldTile;
            inst.uv.y /= l.worldTile;
            inst.emission.w = l.facade ? kMapFacade : kMapWorld;
        }
        DrawBatch b;
        b.pass = l.pass;
        b.shader = l.shader;
        b.mesh = shape;
        b.material = m;
        b.texture = l.texture;
        b.rotation = l.rotation;
        b.castsShadow = l.pass == DrawPass::Opaque && l.shader != DrawShader::Water;
        const std::uint64_t key = (static_cast<std::uint64_t>(b.pass) << 60) |
                                  (static_cast<std::uint64_t>(b.shader) << 56) |
                                  (static_cast<std::uint64_t>(shape) << 52) | (textureId(l.texture) << 44) |
                                  (l.shader == DrawShader::Sky ? reinterpret_cast<std::uintptr_t>(m) & 0xFFFFFFFFFFull : 0);
        items_.push_back({key, static_cast<std::uint32_t>(unsorted_.size())});
        unsorted_.push_back(inst);
        itemBatch_.push_back(b);
    }

    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        return a.key != b.key ? a.key < b.key : a.index < b.index;
    });
    std::uint64_t lastKey = ~0ull;
    for (const Item& it : items_) {
        if (it.key != lastKey || batches_.empty()) {
            DrawBatch b = itemBatch_[it.index];
            b.first = static_cast<std::uint32_t>(instances_.size());
            b.count = 0;
            batches_.push_back(b);
            lastKey = it.key;
        }
        instances_.push_back(unsorted_[it.index]);
        ++batches_.back().count;
    }
}

int DrawList::drawCalls() const {
    int shadow = 0;
    if (env_.shadowMapSize() > 0)
        for (const DrawBatch& b : batches_) shadow += b.castsShadow ? 1 : 0;
    const int perView = static_cast<int>(batches_.size() + ribbons_.size());
    return shadow + perView * static_cast<int>(views_.size());
}

}  // namespace cb
