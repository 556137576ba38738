#pragma once
// Triangle meshes for the built-in primitives, in the unit box the MeshFilter's
// size scales: every shape spans -0.5..0.5 on the axes it uses. Faces wind so
// that (b - a) x (c - a) points outwards.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh_filter.h"

namespace cb {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;
};

MeshData makePrimitiveMesh(PrimitiveMesh shape);

}  // namespace cb
