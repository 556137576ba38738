/*
 * Builds checked triangle meshes and, on demand, the Bullet shape over them. load() reads and
 * parses a file, fromJson() turns the JSON into lists, and make() validates the lists and takes
 * them over; each returns null with the reason in `error` when it fails. bulletShape() points
 * Bullet at the mesh's own vectors without copying them, so these must neither change nor move
 * once the shape exists.
 */
#include "engine/physics/collision_mesh.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/data_paths.h"
#include "engine/core/engine.h"
#include "engine/core/json_values.h"
#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"

namespace cb {

static_assert(sizeof(Vec3) == 3 * sizeof(btScalar), "vertices are handed to Bullet as they are");

namespace {
// Mesh files come from data, so keep a hostile one from eating the memory.
constexpr std::uintmax_t kMaxFileBytes = 64u * 1024u * 1024u;
}  // namespace

CollisionMesh::~CollisionMesh() {
    shape_.reset();  // before the arrays it reads
    arrays_.reset();
}

bool CollisionMesh::validate(const std::vector<Vec3>& vertices, const std::vector<int>& triangles, std::string& error) {
    if (triangles.empty()) {
        error = "'triangles': the mesh has no triangles";
        return false;
    }
    if (triangles.size() % 3 != 0) {
        error = cat("'triangles': holds ", triangles.size(), " indices, not a whole number of triangles (3 each)");
        return false;
    }
    if (triangles.size() / 3 > kMaxTriangles) {
        error = cat("'triangles': ", triangles.size() / 3, " triangles, more than the ", kMaxTriangles, " allowed");
        return false;
    }
    // Covers vertices that no triangle uses as well.
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Vec3& v = vertices[i];
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            error = cat("'vertices'[", i, "]: not a finite point");
            return false;
        }
    }
    // An empty vertex list needs no test of its own: there is at least one triangle here, so its
    // first index is already out of range.
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        const int t = triangles[i];
        if (t < 0 || static_cast<std::size_t>(t) >= vertices.size()) {
            error = cat("'triangles'[", i, "]: index ", t, " is out of range (the mesh has ", vertices.size(),
                        " vertices)");
            return false;
        }
    }
    return true;
}

std::shared_ptr<CollisionMesh> CollisionMesh::make(std::vector<Vec3> vertices, std::vector<int> triangles,
                                                   std::string& error) {
    // Has to come first: the code below reads the first triangle's corner and uses indices without
    // checking them again.
    if (!validate(vertices, triangles, error)) return nullptr;
    // Uses `new` because the constructor is private and std::make_shared cannot reach it.
    std::shared_ptr<CollisionMesh> m(new CollisionMesh());
    m->vertices_ = std::move(vertices);
    m->triangles_ = std::move(triangles);
    m->min_ = m->max_ = m->vertices_[static_cast<std::size_t>(m->triangles_[0])];
    // Only vertices named by a triangle widen the bounds. With triangles over (0, 0, 0), (1, 0, 0)
    // and (0, 0, 1) and an unused vertex at (100, 0, 0), `max_` is (1, 0, 1).
    for (int t : m->triangles_) {
        m->min_ = glm::min(m->min_, m->vertices_[static_cast<std::size_t>(t)]);
        m->max_ = glm::max(m->max_, m->vertices_[static_cast<std::size_t>(t)]);
    }
    return m;
}

std::shared_ptr<CollisionMesh> CollisionMesh::fromJson(const nlohmann::json& j, std::string& error) {
    if (!j.is_object()) {
        error = cat("expected an object with \"vertices\" and \"triangles\", got ", describe(j));
        return nullptr;
    }
    // Unknown keys are refused, so a misspelt name is reported as such and not passed over.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "vertices" && it.key() != "triangles") {
            error = cat("unknown key '", it.key(), "'");
            return nullptr;
        }
    if (!j.contains("vertices") || !j["vertices"].is_array()) {
        error = "'vertices' must be a list of [x, y, z] points";
        return nullptr;
    }
    if (!j.contains("triangles") || !j["triangles"].is_array()) {
        error = "'triangles' must be a list of vertex indices, three per triangle";
        return nullptr;
    }
    std::vector<Vec3> vertices;
    vertices.reserve(j["vertices"].size());
    for (std::size_t i = 0; i < j["vertices"].size(); ++i) {
        const nlohmann::json& v = j["vertices"][i];
        Vec3 p;
        std::string err;
        if (!readValue(ValueKind::Vec3, v, &p, err)) {
            error = cat("'vertices'[", i, "]: ", err);
            return nullptr;
        }
        vertices.push_back(p);
    }
    std::vector<int> triangles;
    triangles.reserve(j["triangles"].size());
    for (std::size_t i = 0; i < j["triangles"].size(); ++i) {
        const nlohmann::json& t = j["triangles"][i];
        // The JSON library keeps 3.0 as a floating-point number, so it is refused even though its
        // value is whole.
        if (!t.is_number_integer()) {
            error = cat("'triangles'[", i, "]: expected a vertex index, got ", describe(t));
            return nullptr;
        }
        // Read as 64 bits and tested before narrowing: 4294967296 cast straight to int would
        // typically become 0 and name an existing vertex. The comparison with the vertex count is
        // left to validate().
        const auto v = t.get<std::int64_t>();
        if (v < 0 || v > std::numeric_limits<int>::max()) {
            error = cat("'triangles'[", i, "]: index ", v, " is out of range (the mesh has ", vertices.size(),
                        " vertices)");
            return nullptr;
        }
        triangles.push_back(static_cast<int>(v));
    }
    return make(std::move(vertices), std::move(triangles), error);
}

std::shared_ptr<CollisionMesh> CollisionMesh::load(const std::string& path, std::string& error) {
    // Checked before the join below, because joining an absolute path with `/` would discard the
    // data folder.
    if (!isSafeDataPath(path)) {
        error = cat("'", path, "' is not a valid data path");
        return nullptr;
    }
    const std::filesystem::path file = std::filesystem::path(Engine::current().config().dataDir) / path;
    std::error_code ec;
    // With an error code, a missing file becomes an ordinary failure with a reason and not an
    // exception.
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = "there is no such file";
        return nullptr;
    }
    // Tested before anything is read, so an oversized file is never held in memory. A file of
    // exactly 67108864 bytes still passes.
    if (size > kMaxFileBytes) {
        error = cat("the file is ", size, " bytes, more than the ", kMaxFileBytes, " allowed");
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // This catches a file that could not be opened. An empty file gets past it, since only `text`
    // then has its fail bit set, and is refused by the parser.
    if (!in) {
        error = "the file cannot be read";
        return nullptr;
    }
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::exception& e) {  // also a number too large for a double
        error = cat("not valid JSON: ", e.what());
        return nullptr;
    }
    return fromJson(j, error);
}

// Made on the first call and kept for later ones, which is why the members are mutable. No lock
// guards this, so the first call must not run alongside another. The casts are there because
// Bullet's constructor takes non-const pointers. `shape_` refers to `arrays_`, which refers to the
// vectors, so each must outlive the one before it.
btBvhTriangleMeshShape* CollisionMesh::bulletShape() const {
    if (!shape_) {
        arrays_ = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(triangleCount()), const_cast<int*>(triangles_.data()), static_cast<int>(3 * sizeof(int)),
            static_cast<int>(vertices_.size()), const_cast<btScalar*>(&vertices_[0].x), static_cast<int>(sizeof(Vec3)));
        shape_ = std::make_unique<btBvhTriangleMeshShape>(arrays_.get(), true);
    }
    return shape_.get();
}

}  // namespace cb
