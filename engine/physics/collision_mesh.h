#pragma once
// Triangles for mesh colliders, shared by every collider that names the same
// file. A file holds {"vertices": [[x, y, z], …], "triangles": [i, j, k, …]}.
// The triangle tree is built once, on first use, and shared.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/assets.h"
#include "engine/core/math.h"

class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;

namespace cb {

class CollisionMesh final : public Asset {
public:
    static constexpr const char* kAssetKind = "collision mesh";
    // Bullet's quantised tree numbers triangles in 21 bits.
    static constexpr std::size_t kMaxTriangles = 2000000;

    ~CollisionMesh() override;

    // A mesh from checked data; null with the reason (naming the list and the
    // entry) when the data cannot make one.
    static std::shared_ptr<CollisionMesh> make(std::vector<Vec3> vertices, std::vector<int> triangles,
                                               std::string& error);
    static std::shared_ptr<CollisionMesh> fromJson(const nlohmann::json& j, std::string& error);
    // Reads a mesh file under the data folder (the asset loader).
    static std::shared_ptr<CollisionMesh> load(const std::string& path, std::string& error);
    static bool validate(const std::vector<Vec3>& vertices, const std::vector<int>& triangles, std::string& error);

    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }
    std::size_t triangleCount() const { return triangles_.size() / 3; }
    const Vec3& boundsMin() const { return min_; }
    const Vec3& boundsMax() const { return max_; }

    btBvhTriangleMeshShape* bulletShape() const;

private:
    CollisionMesh() = default;
    std::vector<Vec3> vertices_;
    std::vector<int> triangles_;
    Vec3 min_{0, 0, 0}, max_{0, 0, 0};
    mutable std::unique_ptr<btTriangleIndexVertexArray> arrays_;
    mutable std::unique_ptr<btBvhTriangleMeshShape> shape_;
};

}  // namespace cb
