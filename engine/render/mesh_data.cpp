/*
 * Builds the triangle lists of the primitive shapes in memory. makePrimitiveMesh picks a helper
 * for the shape, and the helpers append vertices and 16-bit indices to the MeshData they are
 * given, so repeated calls can add to one mesh. Indices count from the number of vertices already
 * there, which is why that number is read before new ones are pushed. A position is stored more
 * than once where its normal or uv differs, as at cube edges, cap rims and the uv seam.
 */
#include "engine/render/mesh_data.h"

#include <cmath>

namespace cb {
namespace {


void addQuad(MeshData& m, Vec3 centre, Vec3 u, Vec3 v, Vec3 n) {
    const auto base = static_cast<std::uint16_t>(m.vertices.size());
    const Vec3 corners[4] = {centre - u - v, centre + u - v, centre + u + v, centre - u + v};
    const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k < 4; ++k) m.vertices.push_back({corners[k], n, uvs[k]});
    // Keep the outward winding whichever way u and v were given.
    const bool flip = glm::dot(glm::cross(u, v), n) < 0;
    // The Plane is a flipped case: u = (0.5, 0, 0) and v = (0, 0, 0.5) give u x v = (0, -0.25, 0),
    // against n = (0, 1, 0), so the dot product is -0.25 and qf is used.
    const std::uint16_t q[6] = {0, 1, 2, 0, 2, 3}, qf[6] = {0, 2, 1, 0, 3, 2};
    for (int i = 0; i < 6; ++i) m.indices.push_back(static_cast<std::uint16_t>(base + (flip ? qf[i] : q[i])));
}

void cube(MeshData& m) {
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a)
        for (float s : {1.0f, -1.0f}) {
            const Vec3 n = axes[a] * s;
            // Taking the next two axes in cyclic order makes u x v point along +axes[a]; the s =
            // -1 face therefore relies on the flip in addQuad.
            const Vec3 u = axes[(a + 1) % 3] * 0.5f, v = axes[(a + 2) % 3] * 0.5f;
            addQuad(m, n * 0.5f, u, v, n);
        }
}

// A grid of rings around y: `radiusAt` and `yAt` give each ring's shape, so
// the sphere and the capsule share the code.
template <class R, class Y>
void lathe(MeshData& m, int rings, int segments, R radiusAt, Y yAt) {
    const auto base = static_cast<std::uint16_t>(m.vertices.size());
    for (int r = 0; r <= rings; ++r) {
        const float t = static_cast<float>(r) / static_cast<float>(rings);
        const float phi = t * kPi;  // 0 at the bottom pole
        // One column more than there are segments: the last repeats the first position with u = 1,
        // or the final segment would run its texture backwards from nearly 1 to 0.
        for (int s = 0; s <= segments; ++s) {
            const float th = static_cast<float>(s) / static_cast<float>(segments) * 2 * kPi;
            // The normal is a sphere's at angle phi and takes nothing from radiusAt or yAt, so it
            // suits only profiles made of half-circles.
            const Vec3 dir(std::sin(phi) * std::cos(th), -std::cos(phi), std::sin(phi) * std::sin(th));
            const Vec3 p(radiusAt(t) * std::cos(th), yAt(t), radiusAt(t) * std::sin(th));
            m.vertices.push_back({p, dir, {static_cast<float>(s) / static_cast<float>(segments), t}});
        }
    }
    const int row = segments + 1;
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // b sits right above a on the next ring, and up x (+th) points outwards, which fixes
            // the order below. At the poles one triangle of each pair shrinks to practically
            // nothing.
            const auto a = static_cast<std::uint16_t>(base + r * row + s), b = static_cast<std::uint16_t>(a + row);
            const std::uint16_t tri[6] = {a, b, static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(a + 1), b,
                                          static_cast<std::uint16_t>(b + 1)};
            for (std::uint16_t i : tri) m.indices.push_back(i);
        }
}

void cylinder(MeshData& m, int segments) {
    const auto base = static_cast<std::uint16_t>(m.vertices.size());
    for (int s = 0; s <= segments; ++s) {
        const float th = static_cast<float>(s) / static_cast<float>(segments) * 2 * kPi;
        const Vec3 n(std::cos(th), 0, std::sin(th));
        const float u = static_cast<float>(s) / static_cast<float>(segments);
        m.vertices.push_back({n * 0.5f + Vec3(0, -0.5f, 0), n, {u, 0}});
        m.vertices.push_back({n * 0.5f + Vec3(0, 0.5f, 0), n, {u, 1}});
    }
    for (int s = 0; s < segments; ++s) {
        // Vertices come in bottom, top pairs, so a and a + 1 are one vertical edge and a + 2 and a
        // + 3 the next.
        const auto a = static_cast<std::uint16_t>(base + 2 * s);
        const std::uint16_t tri[6] = {a, static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(a + 2),
                                      static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(a + 3),
                                      static_cast<std::uint16_t>(a + 2)};
        for (std::uint16_t i : tri) m.indices.push_back(i);
    }
    for (float side : {1.0f, -1.0f}) {
        // Each cap has its own centre and rim, since the wall's rim vertices carry sideways
        // normals; the rim starts at centre + 1.
        const auto centre = static_cast<std::uint16_t>(m.vertices.size());
        const Vec3 n(0, side, 0);
        m.vertices.push_back({n * 0.5f, n, {0.5f, 0.5f}});
        for (int s = 0; s <= segments; ++s) {
            const float th = static_cast<float>(s) / static_cast<float>(segments) * 2 * kPi;
            m.vertices.push_back({Vec3(0.5f * std::cos(th), 0.5f * side, 0.5f * std::sin(th)), n,
                                  {0.5f + 0.5f * std::cos(th), 0.5f + 0.5f * std::sin(th)}});
        }
        for (int s = 0; s < segments; ++s) {
            const auto a = static_cast<std::uint16_t>(centre + 1 + s), b = static_cast<std::uint16_t>(a + 1);
            // Going round +th turns from +x to +z, i.e. about -y: the top cap needs the other order.
            m.indices.push_back(centre);
            m.indices.push_back(side > 0 ? b : a);
            m.indices.push_back(side > 0 ? a : b);
        }
    }
}

}  // namespace

MeshData makePrimitiveMesh(PrimitiveMesh shape) {
    MeshData m;
    switch (shape) {
        case PrimitiveMesh::Cube: cube(m); break;
        case PrimitiveMesh::Plane: addQuad(m, Vec3(0), Vec3(0.5f, 0, 0), Vec3(0, 0, 0.5f), Vec3(0, 1, 0)); break;
        case PrimitiveMesh::Quad: addQuad(m, Vec3(0), Vec3(0.5f, 0, 0), Vec3(0, 0.5f, 0), Vec3(0, 0, -1)); break;
        case PrimitiveMesh::Cylinder: cylinder(m, 20); break;
        case PrimitiveMesh::Sphere:
            lathe(m, 12, 20, [](float t) { return 0.5f * std::sin(t * kPi); },
                  [](float t) { return -0.5f * std::cos(t * kPi); });
            break;
        case PrimitiveMesh::Capsule:
            // Half-spheres of radius 0.25 at the ends of a 0.5-long body: 1 tall, 0.5 wide.
            lathe(m, 12, 16, [](float t) { return 0.25f * std::sin(t * kPi); },
                  [](float t) {
                      // The halves are pushed 0.25 apart from the middle: t = 0 gives -0.5 and t =
                      // 1 gives 0.5. The ring at t = 0.5 counts as upper, so the band below it
                      // spans the body.
                      const float y = -0.25f * std::cos(t * kPi);
                      return y + (t < 0.5f ? -0.25f : 0.25f);
                  });
            break;
        // Gives an empty mesh, with no vertices or indices.
        case PrimitiveMesh::None: break;
    }
    return m;
}

}  // namespace cb
