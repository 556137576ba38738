// A collision mesh file holding a number too large for a double is a data
// error naming the file; it used to escape as an exception.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/physics/collision_mesh.h"
#include "tests/support/engine_fixture.h"

namespace cb::test {

class CollisionMeshJsonTest : public EngineTest {};

TEST_F(CollisionMeshJsonTest, HugeNumberIsADataErrorNamingTheFile) {
    const auto data = tempDir() / "data";
    std::filesystem::create_directories(data / "meshes");
    std::ofstream(data / "meshes" / "huge.mesh") << R"({"vertices": [[0, 0, 1e999]], "triangles": []})";
    EngineConfig cfg = defaultConfig();
    cfg.dataDir = data.string();
    restart(cfg);
    std::string err;
    EXPECT_EQ(CollisionMesh::load("meshes/huge.mesh", err), nullptr);
    EXPECT_NE(err.find("meshes/huge.mesh: not valid JSON: number overflow"), std::string::npos) << err;
}

}  // namespace cb::test
