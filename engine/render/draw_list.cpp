/*
 * Turns the cameras and visible renderers of a render system into flat arrays that a back end can
 * draw in order. A build fixes the views first, because the view bits in each batch key depend on
 * their order, then counts mesh instances per key, sorts the keys and writes each instance into
 * its batch's range. Line renderers take a separate path and become world-space triangle strips.
 * The arrays are members that the next build clears and refills, and views and batches hold
 * pointers to camera and material data, so a result is good only until the next build and while
 * those objects stay unchanged.
 */
#include "engine/render/draw_list.h"

#include <algorithm>

#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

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

using MaterialLook = DrawList::Look;

// Reads a material's shader and properties into the few values drawing needs. A null material
// gives the defaults: white, opaque, standard shader, no texture.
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
            // "_Color" wins over "_Tint" in whichever order they come: a later "_Color" overwrites
            // the tint, and a later "_Tint" is skipped once hasColor is set.
            if (p.name == "_Color" || (p.name == "_Tint" && !hasColor)) {
                l.color = toVec4(p.color);
                hasColor = hasColor || p.name == "_Color";
            } else if (p.name == "_EmissionColor") {
                // The material's alpha is dropped because w carries the texture mapping; 0 there
                // means the mesh's own coordinates.
                l.emission = Vec4(p.color.r, p.color.g, p.color.b, 0);
            }
        } else if (p.kind == Material::PropertyKind::Float) {
            if (p.name == "_Rotation") l.rotation = p.number;
            else if (p.name == "_TileSize") l.tileSize = p.number;
            else if (p.name == "_WorldTile") l.worldTile = p.number;
            else if (p.name == "_Facade") l.facade = p.number != 0;
        } else if (p.name == "_MainTex") {
            // A view, not a copy: the path's characters must outlive the batches that carry it on.
            l.texture = p.texture.path;
            l.uv = Vec4(p.texture.scale.x, p.texture.scale.y, p.texture.offset.x, p.texture.offset.y);
        }
    }
    // Sky is tested first, so a sky with a translucent colour still goes to the sky pass.
    // Otherwise an alpha of 0.5 makes the look transparent, while 0.9995 still counts as opaque.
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
    // Set before anything else, since the draw distance below and the shadow count in drawCalls
    // both follow from it.
    env_.quality = std::clamp(quality, 1, 3);
    views_.clear();
    batches_.clear();
    instances_.clear();
    items_.clear();
    ribbons_.clear();
    ribbonVertices_.clear();

    // Cameras by depth; equal depths keep the order they were enabled in.
    // Insertion sort: stable, and a handful of cameras needs no buffer.
    const std::vector<Camera*>& cams = system.cameras();
    cameraOrder_.clear();
    for (std::uint32_t i = 0; i < cams.size(); ++i) cameraOrder_.push_back(i);
    for (std::size_t i = 1; i < cameraOrder_.size(); ++i)
        for (std::size_t j = i; j > 0 && cams[cameraOrder_[j - 1]]->depth > cams[cameraOrder_[j]]->depth; --j)
            std::swap(cameraOrder_[j - 1], cameraOrder_[j]);
    const float farLimit = env_.drawDistance();
    for (const std::uint32_t index : cameraOrder_) {
        const Camera& c = *cams[index];
        DrawView v;
        v.view = c.worldToCameraMatrix();
        v.projection = c.projectionMatrix(farLimit);
        v.eye = c.transform()->position();
        v.farClip = c.farClip(farLimit);
        // The bit comes from the number of views already stored, so the first gets 1, the third 4
        // and the eighth 128. Later ones get 0, which makes sees() test the layer alone.
        v.bit = views_.size() < 8 ? static_cast<std::uint8_t>(1u << views_.size()) : 0;
        v.clearColor = toVec4(c.backgroundColor);
        v.clearsColor = c.clearColor;
        v.cullingMask = static_cast<std::uint32_t>(c.cullingMask);
        if (!c.targetTexture.empty()) {
            // Points at the camera's own string, so the camera must stay alive and keep its name
            // while the view is in use.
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
    // Without a view nothing could be drawn; all output arrays are already empty here.
    if (views_.empty()) return;

    // A handful of materials serve thousands of renderers: read each once.
    looks_.clear();
    std::uint32_t lastLook = 0;
    // Returns an index rather than a reference because looks_ may reallocate as it grows.
    // Neighbouring renderers often share a material, so the last answer is tried before the
    // search.
    auto look = [&](const Material* m) -> std::uint32_t {
        if (lastLook < looks_.size() && looks_[lastLook].material == m) return lastLook;
        for (std::uint32_t i = 0; i < looks_.size(); ++i)
            if (looks_[i].material == m) return lastLook = i;
        looks_.push_back(lookOf(m));
        return lastLook = static_cast<std::uint32_t>(looks_.size() - 1);
    };
    // Batches share a texture by name; names get small numbers for the sort key.
    std::string_view textures[64];
    int textureCount = 0;
    // Id 0 means no texture and named ones count from 1, so ids reach at most 64 and stay inside
    // the key's bits 44 to 51, clear of the mesh above.
    auto textureId = [&](std::string_view t) -> std::uint64_t {
        if (t.empty()) return 0;
        for (int i = 0; i < textureCount; ++i)
            if (textures[i] == t) return static_cast<std::uint64_t>(i + 1);
        if (textureCount == 64) return 64;
        textures[textureCount++] = t;
        return static_cast<std::uint64_t>(textureCount);
    };

    // Instances go to buckets by batch key: a frame has a few dozen batches,
    // so counting them and placing each instance once beats sorting thousands.
    struct Bucket {
        std::uint64_t key;
        std::uint32_t count;
        // From the renderer that opened the bucket; the batch takes its material, texture and
        // rotation from here.
        std::uint32_t look;
    };
    Bucket buckets[kMaxBatches];
    int bucketCount = 0, lastBucket = -1;
    auto bucketOf = [&](std::uint64_t key, std::uint32_t lookIndex) -> int {
        if (lastBucket >= 0 && buckets[lastBucket].key == key) return lastBucket;
        for (int i = 0; i < bucketCount; ++i)
            if (buckets[i].key == key) return lastBucket = i;
        if (bucketCount == kMaxBatches) return lastBucket = kMaxBatches - 1;  // drawn with the last batch's look
        buckets[bucketCount] = Bucket{key, 0, lookIndex};
        return lastBucket = bucketCount++;
    };

    // Lines are ribbons of their own; the many mesh renderers need no cast.
    for (Renderer* r : system.otherRenderers())
        if (r->isVisible())
            if (auto* lr = dynamic_cast<LineRenderer*>(r)) addRibbon(*lr);
    for (MeshRenderer* r : system.meshRenderers()) {
        if (!r->isVisible()) continue;
        // Only the first material counts; an empty list is treated like a null material.
        const Material* m = r->materials.empty() ? nullptr : r->materials[0].get();
        const MeshFilter* mf = r->gameObject()->getComponent<MeshFilter>();
        if (!mf) continue;
        const PrimitiveMesh shape = mf->shape();
        if (shape == PrimitiveMesh::None) continue;
        const std::uint32_t lookIndex = look(m);
        const MaterialLook& l = looks_[lookIndex];
        // Everything that must be equal within a batch, most significant first because the sort
        // follows it: pass, shader, mesh, texture, layer, no-shadow bit, and the view bits lowest.
        // Colour, emission and uv are left out as they are stored per instance, so materials
        // differing only in those can share a batch. Rotation is stored per batch, so a sky also
        // mixes in bits of its material's address to keep different skies apart. The batch loop
        // below unpacks the same shifts; change both together.
        const std::uint64_t key = (static_cast<std::uint64_t>(l.pass) << 60) |
                                  (static_cast<std::uint64_t>(l.shader) << 56) |
                                  (static_cast<std::uint64_t>(shape) << 52) | (textureId(l.texture) << 44) |
                                  (static_cast<std::uint64_t>(r->gameObject()->layer & 63) << 38) |
                                  (r->castShadows ? 0 : std::uint64_t{1} << 37) |
                                  (l.shader == DrawShader::Sky ? (reinterpret_cast<std::uintptr_t>(m) >> 4 & 0xFFFFFFFull) << 8 : 0) |
                                  viewBits(r->viewMask());
        const int b = bucketOf(key, lookIndex);
        ++buckets[b].count;
        items_.push_back({mf, static_cast<std::uint16_t>(b), lookIndex, shape});
    }

    // Batches in key order (sky, opaque, transparent; then shader, mesh, texture).
    int order[kMaxBatches];
    for (int i = 0; i < bucketCount; ++i) order[i] = i;
    // Keys are unique among the buckets, so an unstable sort still gives one definite order.
    std::sort(order, order + bucketCount, [&](int a, int b) { return buckets[a].key < buckets[b].key; });
    // The next free instance slot per bucket, indexed by bucket number as the items are, not by
    // sorted position. With sorted counts of 3, 2 and 4 the batches start at 0, 3 and 5.
    std::uint32_t next[kMaxBatches] = {};
    std::uint32_t first = 0;
    for (int k = 0; k < bucketCount; ++k) {
        const Bucket& bk = buckets[order[k]];
        const MaterialLook& l = looks_[bk.look];
        DrawBatch batch;
        batch.pass = l.pass;
        batch.shader = l.shader;
        batch.mesh = static_cast<PrimitiveMesh>((bk.key >> 52) & 0xF);
        batch.material = l.material;
        batch.texture = l.texture;
        batch.rotation = l.rotation;
        batch.castsShadow = l.pass == DrawPass::Opaque && l.shader != DrawShader::Water && !((bk.key >> 37) & 1);
        batch.layer = static_cast<int>((bk.key >> 38) & 63);
        batch.views = static_cast<std::uint8_t>(bk.key & 0xFF);
        batch.first = first;
        batch.count = bk.count;
        next[order[k]] = first;
        first += bk.count;
        batches_.push_back(batch);
    }
    // Each instance written once, straight into its batch's place.
    instances_.resize(items_.size());
    // Each item raised one bucket's count by one, so the counts add up to the array's size and no
    // batch runs into the next.
    for (const Item& it : items_) {
        const MaterialLook& l = looks_[it.look];
        const MeshFilter& mf = *it.filter;
        Vec3 size = mf.size;
        // A plane ignores its size along y and a quad along z, so a zero there cannot flatten the
        // matrix.
        if (it.shape == PrimitiveMesh::Plane) size.y = 1;
        if (it.shape == PrimitiveMesh::Quad) size.z = 1;
        DrawInstance& inst = instances_[next[it.bucket]++];
        const Transform* t = mf.transform();
        if (!t->parent()) {
            // A root object's matrix straight from its parts, without the three products.
            const glm::mat3 rot = glm::mat3_cast(t->localRotation());
            const Vec3 sc = t->localScale() * size;
            inst.world = Mat4(Vec4(rot[0] * sc.x, 0), Vec4(rot[1] * sc.y, 0), Vec4(rot[2] * sc.z, 0), Vec4(t->localPosition(), 1));
        } else {
            // The size is applied before the object's own transform, just as the root case folds
            // it into the scale.
            inst.world = glm::scale(t->localToWorld(), size);
        }
        inst.color = l.color;
        inst.emission = l.emission;
        inst.uv = l.uv;
        // Takes precedence over "_WorldTile". A road 10 wide in x and 200 long in z with a tile
        // size of 10 gets its uv scale multiplied by 1 across and 20 along; laid along x it gets
        // the same numbers with the other mapping. Equal sides count as along z.
        if (l.tileSize > 0) {
            // World-sized tiling that runs along the longer side, so lane
            // markings follow a road whichever way it is laid.
            const Vec3 sc = mf.size * t->lossyScale();
            const bool alongX = std::abs(sc.x) > std::abs(sc.z);
            inst.uv.x *= (alongX ? sc.z : sc.x) / l.tileSize;
            inst.uv.y *= (alongX ? sc.x : sc.z) / l.tileSize;
            inst.emission.w = alongX ? kMapAlongX : kMapAlongZ;
        } else if (l.worldTile > 0) {
            // Dividing turns repeats into repeats per world unit: scale 1 with a tile of 4 becomes
            // 0.25. The offset is left as it is.
            inst.uv.x /= l.worldTile;
            inst.uv.y /= l.worldTile;
            inst.emission.w = l.facade ? kMapFacade : kMapWorld;
        }
    }
}

// The renderer's cameras (bits by the system's list) as this list's views
// (bits by depth order). Usually the orders agree and this is one mask.
std::uint8_t DrawList::viewBits(std::uint32_t cameraMask) const {
    // Say camera 0 has depth 1 and camera 1 depth 0, so cameraOrder_ is {1, 0}. A renderer seen
    // only by camera 0 has mask 01, and the result is 10, since that camera is the second view.
    // Camera indices from 31 up share mask bit 31.
    std::uint32_t bits = 0;
    const std::size_t n = std::min<std::size_t>(views_.size(), 8);
    for (std::size_t i = 0; i < n; ++i)
        if ((cameraMask >> std::min<std::uint32_t>(cameraOrder_[i], 31)) & 1u) bits |= 1u << i;
    return static_cast<std::uint8_t>(bits);
}

// Appends two vertices per point, left then right, so n points make a strip of 2n. Fewer than two
// points add nothing, which also keeps the division by size - 1 below valid.
void DrawList::addRibbon(const LineRenderer& lr) {
    const auto& pts = lr.positions();
    if (pts.size() < 2) return;
    DrawRibbon rb;
    rb.firstVertex = static_cast<std::uint32_t>(ribbonVertices_.size());
    // The line's colour tints its material's, as for any renderer.
    rb.color = toVec4(lr.color);
    if (!lr.materials.empty() && lr.materials[0]) rb.color *= lookOf(lr.materials[0].get()).color;
    float along = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        // The direction runs from the previous point to the next, which turns the edges gradually
        // at a bend; the end points use their single neighbour. Height is ignored so the ribbon
        // stays level across its width.
        const Vec3 a = pts[i == 0 ? 0 : i - 1], b = pts[i + 1 < pts.size() ? i + 1 : i];
        Vec3 dir(b.x - a.x, 0, b.z - a.z);
        const float len = glm::length(dir);
        // Points that coincide seen from above have no direction; +z stands in and avoids a
        // division by zero.
        dir = len > 1e-5f ? dir / len : Vec3(0, 0, 1);
        const Vec3 side(dir.z, 0, -dir.x);
        const float t = static_cast<float>(i) / static_cast<float>(pts.size() - 1);
        // The width blends by point index, not by distance: from 2 to 4 over three points, the
        // middle one is 3 wide.
        const float half = 0.5f * (lr.startWidth + (lr.endWidth - lr.startWidth) * t);
        // Length so far in world units, used as the second texture coordinate, so a texture does
        // not stretch with point spacing.
        if (i > 0) along += glm::length(pts[i] - pts[i - 1]);
        // Lifted a little off the road it lies on.
        const Vec3 p = pts[i] + Vec3(0, 0.08f, 0);
        ribbonVertices_.push_back({p - side * half, {0, along}});
        ribbonVertices_.push_back({p + side * half, {1, along}});
    }
    rb.vertexCount = static_cast<std::uint32_t>(ribbonVertices_.size()) - rb.firstVertex;
    ribbons_.push_back(rb);
}

// With two views that both see three batches, one ribbon and two shadow casters, this gives 2 + 2
// × (1 + 3) = 10. At quality 1 the shadow map size is 0 and the shadow part drops out.
int DrawList::drawCalls() const {
    int shadow = 0;
    if (env_.shadowMapSize() > 0)
        for (const DrawBatch& b : batches_) shadow += b.castsShadow ? 1 : 0;
    int calls = shadow;
    for (const DrawView& v : views_) {
        calls += static_cast<int>(ribbons_.size());
        for (const DrawBatch& b : batches_) calls += v.sees(b) ? 1 : 0;
    }
    return calls;
}

}  // namespace cb
