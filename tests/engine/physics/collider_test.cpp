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
    // Loading runs over frames, so the operation is checked for completion before any object is
    // looked up, and its own error text is printed if it failed.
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
    // Both rays are cast before time is advanced, while the scene is still close to its loaded
    // state.
    ASSERT_TRUE(Physics::raycast(Vec3(-10, 5, 0), Vec3(0, -1, 0), hit));  // the pad given in place
    EXPECT_EQ(hit.collider->gameObject()->name, "Pad");
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-4f);
    ASSERT_TRUE(Physics::raycast(Vec3(11, 5, 0), Vec3(0, -1, 0), hit));  // three quarters up the ramp
    EXPECT_EQ(hit.collider->gameObject()->name, "Ramp");
    EXPECT_NEAR(hit.point.y, 0.75f, 1e-4f);

    // Two seconds let the ball reach the ramp and the crate enter the gate. The log lines come
    // from ContactLog components in the scene file, where `label` is a data field.
    seconds(2);
    // The count must be exactly one: a contact that lasts many steps is reported when it starts,
    // not again on each step.
    EXPECT_EQ(logCount("ball.hit(Ramp)"), 1u);
    EXPECT_EQ(logCount("gate.enter(Crate)"), 1u);
    // The crate (box centred 0.25 above its origin) rests on the ground.
    EXPECT_NEAR(find("Crate")->transform()->position().y, 0.0f, 0.03f);
}

// One refused scene. `name` becomes part of the test's name, so it must be unique and made of
// letters and digits. `component` is pasted between the brackets of the component array, so it may
// hold several descriptions separated by commas, as the case with a Rigidbody and a mesh does.
struct LoadErrorCase {
    const char* name;
    const char* component;  // a component description inside object "Thing"
    const char* message;
};

class LoadErrorTest : public PhysicsDataTest, public ::testing::WithParamInterface<LoadErrorCase> {};

TEST_P(LoadErrorTest, RefusesTheSceneNamingObjectComponentAndField) {
    const std::string doc =
        std::string(R"({"objects": [{"name": "Thing", "components": [)") + GetParam().component + "]}]}";
    // Passing the string makes `loadJson` hand the error back; without it, the refusal itself
    // would be recorded as a test failure.
    std::string err;
    EXPECT_EQ(loadJson(doc, &err), nullptr);
    EXPECT_NE(err.find("object 'Thing'"), std::string::npos) << err;
    EXPECT_NE(err.find(GetParam().message), std::string::npos) << err;
    // A refused scene must leave nothing behind, including colliders that were read before the
    // fault was found.
    EXPECT_EQ(world().colliderCount(), 0u);
}

// Messages are matched as substrings, so a row quotes only the part that matters to it. For index
// faults the bracket holds the zero-based place in the list and the number after it is the
// offending value: `[0, 1, 9]` gives `'triangles'[2]: index 9`. Four indices are refused because
// they make one triangle with one index left over.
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
        LoadErrorCase{"AbstractCollider", R"({"type": "Collider"})", "'Collider' is not a known component"},
        LoadErrorCase{"IndexOutOfRange",
                      R"({"type": "MeshCollider", "vertices": [[0, 0, 0], [0, 0, 1], [1, 0, 0]], "triangles": [0, 1, 9]})",
                      "component 'MeshCollider': field 'triangles'[2]: index 9 is out of range (the mesh has 3 vertices)"},
        LoadErrorCase{"NegativeIndex",
                      R"({"type": "MeshCollider", "vertices": [[0, 0, 0], [0, 0, 1], [1, 0, 0]], "triangles": [0, -1, 2]})",
                      "index -1 is out of range"},
        LoadErrorCase{"BrokenTriangle",
                      R"({"type": "MeshCollider", "vertices": [[0, 0, 0], [0, 0, 1], [1, 0, 0]], "triangles": [0, 1, 2, 0]})",
                      "not a whole number of triangles"},
        LoadErrorCase{"NoTriangles", R"({"type": "MeshCollider"})", "the mesh has no triangles"},
        LoadErrorCase{"FileAndTriangles",
                      R"({"type": "MeshCollider", "mesh": "resources/physics/ramp.mesh", "triangles": [0, 1, 2]})",
                      "give either a mesh file or 'vertices' and 'triangles'"},
        LoadErrorCase{"CapsuleDirection", R"({"type": "CapsuleCollider", "direction": 5})",
                      "field 'direction': must be one of \"X\", \"Y\", \"Z\", got the number 5"},
        LoadErrorCase{"NegativeRadius", R"({"type": "SphereCollider", "radius": -1})", "field 'radius': must be at least 0, got -1"},
        LoadErrorCase{"MeshOnADynamicBody",
                      R"({"type": "Rigidbody"}, {"type": "MeshCollider", "mesh": "resources/physics/ramp.mesh"})",
                      "a mesh collider cannot move with the dynamic Rigidbody"}),
    [](const auto& info) { return std::string(info.param.name); });

// Code may still hand a collider triangles that make no mesh: it stays out of
// the world, reported, until it gets a sound shape.
TEST_F(PhysicsDataTest, BadTrianglesFromCodeKeepTheColliderOutUntilFixed) {
    // The collider starts with a sound triangle, so it is known to be in the world before it is
    // spoiled.
    ASSERT_NE(loadJson(R"({"objects": [{"name": "Bad", "components": [{"type": "MeshCollider",
                          "vertices": [[-1, 0, -1], [-1, 0, 1], [1, 0, 1]], "triangles": [0, 1, 2]}]}]})"),
              nullptr);
    auto* mesh = find("Bad")->getComponent<MeshCollider>();
    EXPECT_TRUE(mesh->isInWorld());
    // Index 9 points past the three vertices. The collider must leave the world within this call,
    // as no frame runs before the check, and the component itself stays on its object.
    mesh->setTriangles({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 9});
    EXPECT_FALSE(mesh->isInWorld());
    EXPECT_TRUE(Log::contains("object 'Bad'", LogLevel::Error));
    EXPECT_TRUE(Log::contains("index 9 is out of range", LogLevel::Error));
    // A sound shape is enough to bring the collider back; it need not be disabled, enabled or
    // added again.
    mesh->setTriangles({{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}}, {0, 1, 2});
    EXPECT_TRUE(mesh->isInWorld());
    // Seen from above, the triangle covers the points with z >= x inside its square, so x = -0.5,
    // z = 0 lies within it. The ray shows that queries find the collider again, beyond what its
    // own flag says.
    EXPECT_TRUE(Physics::raycast(Vec3(-0.5f, 10, 0), Vec3(0, -1, 0)));
}

}  // namespace cb::test
