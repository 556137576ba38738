// Colliders and bodies from data: every kind loads with its fields, bad
// data is refused with a message naming where, and nothing crashes on it.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "tests/engine/physics/physics_fixture.h"

namespace cb::test {

class PhysicsDataTest : public PhysicsTest {
protected:
    GameObject* find(const std::string& path) { return engine().findByPath(path); }
};

TEST_F(PhysicsDataTest, EveryColliderKindLoadsFromASceneFile) {
    auto op = SceneManager::loadSceneAsync("physics_colliders");
    frames(2);
    ASSERT_TRUE(op->isDone()) << op->error();

    auto* cap = find("Gate")->getComponent<CapsuleCollider>();
    ASSERT_NE(cap, nullptr);
    EXPECT_TRUE(cap->isTrigger());
    EXPECT_EQ(cap->direction(), 0);
    EXPECT_EQ(cap->height(), 6.0f);
    auto* ramp = find("Ramp")->getComponent<MeshCollider>();
    ASSERT_NE(ramp->mesh(), nullptr);
    EXPECT_EQ(ramp->mesh()->triangleCount(), 2u);
    auto* crate = find("Crate")->getComponent<Rigidbody>();
    EXPECT_TRUE(crate->freezeRotation());
    EXPECT_EQ(find("Ball")->getComponent<Rigidbody>()->mass(), 2.0f);

    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(-10, 5, 0), Vec3(0, -1, 0), hit));  // the pad given in place
    EXPECT_EQ(hit.collider->gameObject()->name, "Pad");
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-4f);
    ASSERT_TRUE(Physics::raycast(Vec3(11, 5, 0), Vec3(0, -1, 0), hit));  // three quarters up the ramp
    EXPECT_EQ(hit.collider->gameObject()->name, "Ramp");
    EXPECT_NEAR(hit.point.y, 0.75f, 1e-4f);

    seconds(2);
    EXPECT_EQ(logCount("ball.hit(Ramp)"), 1u);
    EXPECT_EQ(logCount("gate.enter(Crate)"), 1u);
    // The crate (box centred 0.25 above its origin) rests on the ground.
    EXPECT_NEAR(find("Crate")->transform()->position().y, 0.0f, 0.03f);
}

struct LoadErrorCase {
    const char* name;
    const char* component;  // a component description inside object "Thing"
    const char* message;
};

class LoadErrorTest : public PhysicsDataTest, public ::testing::WithParamInterface<LoadErrorCase> {};

TEST_P(LoadErrorTest, RefusesTheSceneNamingObjectComponentAndField) {
    const std::string doc =
        std::string(R"({"objects": [{"name": "Thing", "components": [)") + GetParam().component + "]}]}";
    std::string err;
    EXPECT_EQ(loadJson(doc, &err), nullptr);
    EXPECT_NE(err.find("object 'Thing'"), std::string::npos) << err;
    EXPECT_NE(err.find(GetParam().message), std::string::npos) << err;
    EXPECT_EQ(world().colliderCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadErrorTest,
    ::testing::Values(
        LoadErrorCase{"MeshIndexOutOfRange", R"({"type": "MeshCollider", "mesh": "resources/physics/bad_indices.mesh"})",
                      "field 'mesh': collision mesh 'resources/physics/bad_indices.mesh' cannot be loaded: "
                      "'triangles'[4]: index 7 is out of range (the mesh has 4 vertices)"},
        LoadErrorCase{"MeshFileMissing", R"({"type": "MeshCollider", "mesh": "resources/physics/none.mesh"})",
                      "there is no such file"},
        LoadErrorCase{"MeshFileTorn", R"({"type": "MeshCollider", "mesh": "resources/physics/not_json.mesh"})",
                      "not valid JSON"},
        LoadErrorCase{"MeshPathOutsideTheData", R"({"type": "MeshCollider", "mesh": "../physics_colliders.json"})",
                      "is not a valid data path"},
        LoadErrorCase{"VerticesNotPoints", R"({"type": "MeshCollider", "vertices": [[0, 0]], "triangles": [0, 0, 0]})",
                      "field 'vertices"},
        LoadErrorCase{"RadiusNotANumber", R"({"type": "SphereCollider", "radius": "big"})", "field 'radius'"},
        LoadErrorCase{"FieldOfAnotherKind", R"({"type": "BoxCollider", "radius": 1})", "radius"},
        LoadErrorCase{"DirectionNotWhole", R"({"type": "CapsuleCollider", "direction": 1.5})", "field 'direction'"},
        LoadErrorCase{"AbstractCollider", R"({"type": "Collider"})", "'Collider' is not a known component"}),
    [](const auto& info) { return std::string(info.param.name); });

struct SoftErrorCase {
    const char* name;
    const char* json;  // a scene whose object "Bad" holds the faulty collider
    const char* message;
};

class SoftErrorTest : public PhysicsDataTest, public ::testing::WithParamInterface<SoftErrorCase> {};

// Data the loader cannot judge is checked when the collider enters the world:
// reported with the object and field, and the collider stays out.
TEST_P(SoftErrorTest, ReportsAndLeavesTheColliderOut) {
    ASSERT_NE(loadJson(GetParam().json), nullptr);
    GameObject* bad = find("Bad");
    ASSERT_NE(bad, nullptr);
    auto* col = bad->getComponent<Collider>();
    EXPECT_FALSE(col->isInWorld());
    EXPECT_TRUE(Log::contains(GetParam().message, LogLevel::Error)) << (Log::lines().empty() ? "" : Log::lines().back().text);
    EXPECT_TRUE(Log::contains("object 'Bad'", LogLevel::Error));
    seconds(0.5f);
    EXPECT_FALSE(Physics::raycast(Vec3(0, 10, 0), Vec3(0, -1, 0)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SoftErrorTest,
    ::testing::Values(
        SoftErrorCase{"IndexOutOfRange",
                      R"({"objects": [{"name": "Bad", "components": [{"type": "MeshCollider",
                          "vertices": [[0, 0, 0], [0, 0, 1], [1, 0, 0]], "triangles": [0, 1, 9]}]}]})",
                      "component 'MeshCollider': field 'triangles'[2]: index 9 is out of range (the mesh has 3 vertices)"},
        SoftErrorCase{"NegativeIndex",
                      R"({"objects": [{"name": "Bad", "components": [{"type": "MeshCollider",
                          "vertices": [[0, 0, 0], [0, 0, 1], [1, 0, 0]], "triangles": [0, -1, 2]}]}]})",
                      "index -1 is out of range"},
        SoftErrorCase{"BrokenTriangle",
                      R"({"objects": [{"name": "Bad", "components": [{"type": "MeshCollider",
                          "vertices": [[0, 0, 0], [0, 0, 1], [1, 0, 0]], "triangles": [0, 1, 2, 0]}]}]})",
                      "not a whole number of triangles"},
        SoftErrorCase{"NoTriangles",
                      R"({"objects": [{"name": "Bad", "components": [{"type": "MeshCollider"}]}]})",
                      "the mesh has no triangles"},
        SoftErrorCase{"FileAndTriangles",
                      R"({"objects": [{"name": "Bad", "components": [{"type": "MeshCollider",
                          "mesh": "resources/physics/ramp.mesh", "triangles": [0, 1, 2]}]}]})",
                      "give either a mesh file or 'vertices' and 'triangles'"},
        SoftErrorCase{"CapsuleDirection",
                      R"({"objects": [{"name": "Bad", "components": [{"type": "CapsuleCollider", "direction": 5}]}]})",
                      "field 'direction': must be 0 (X), 1 (Y) or 2 (Z), got 5"},
        SoftErrorCase{"MeshOnADynamicBody",
                      R"({"objects": [{"name": "Bad", "components": [{"type": "Rigidbody"}, {"type": "MeshCollider",
                          "mesh": "resources/physics/ramp.mesh"}]}]})",
                      "a mesh collider cannot move with the dynamic Rigidbody"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsDataTest, FixedDataBringsTheColliderIn) {
    ASSERT_NE(loadJson(R"({"objects": [{"name": "Bad", "components": [{"type": "MeshCollider",
                          "vertices": [[0, 0, 0], [0, 0, 1], [1, 0, 0]], "triangles": [0, 1, 9]}]}]})"),
              nullptr);
    auto* mesh = find("Bad")->getComponent<MeshCollider>();
    EXPECT_FALSE(mesh->isInWorld());
    mesh->setTriangles({{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}}, {0, 1, 2});
    EXPECT_TRUE(mesh->isInWorld());
    EXPECT_TRUE(Physics::raycast(Vec3(-0.5f, 10, 0), Vec3(0, -1, 0)));
}

}  // namespace cb::test
