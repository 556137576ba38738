// Ray casts, sphere overlaps and collider bounds.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/physics/physics_fixture.h"

namespace cb::test {

// Adds a flat mesh builder to the physics fixture. The suites below derive from it so that they
// share the fixture's scene helpers and can each add their own parameter type.
class QueryTest : public PhysicsTest {
protected:
    // A square of two triangles facing up (clockwise seen from above).
    MeshCollider* floorMesh(GameObject* go, float half) {
        auto* m = go->addComponent<MeshCollider>();
        // The four corners run round the square and both triangles share the diagonal from corner
        // 0 to corner 2. The winding decides which side is solid to a ray: the edges 0-1 and 0-2
        // have a cross product along +Y. Swapping two indices would turn that triangle over and
        // break MeshFrontFace and MeshBackFace.
        m->setTriangles({{-half, 0, -half}, {-half, 0, half}, {half, 0, half}, {half, 0, -half}}, {0, 1, 2, 0, 2, 3});
        return m;
    }
};

enum class Shape { Box, Sphere, Capsule, Mesh };

// One ray against one shape. For a miss the normal is left empty, because the test returns before
// it reads it.
struct RayCase {
    const char* name;
    Shape shape;
    Vec3 origin, direction;
    float distance;  // expected; negative: no hit
    Vec3 normal;
};

class RayShapeTest : public QueryTest, public ::testing::WithParamInterface<RayCase> {};

// Each shape sits at (0, 0, 10); boxes and capsules are turned 90° about Y.
TEST_P(RayShapeTest, HitsTheSurfaceWithItsNormal) {
    const RayCase& c = GetParam();
    GameObject* go = object("target", Vec3(0, 0, 10));
    go->transform()->setEulerAngles(Vec3(0, 90, 0));
    switch (c.shape) {
        case Shape::Box: box(go, Vec3(1, 2, 4)); break;  // turned: 4 along X, 1 along Z
        case Shape::Sphere: go->addComponent<SphereCollider>()->setRadius(1.5f); break;
        case Shape::Capsule: {
            auto* cap = go->addComponent<CapsuleCollider>();
            // The 90° turn about Y takes local X to world -Z, so the capsule points at a ray
            // coming along +Z. Its height counts the round caps: half of 4 is 2, which puts the
            // near tip at z = 8.
            cap->setDirection(0);  // along local X: world Z once turned
            cap->setHeight(4);
            cap->setRadius(0.5f);
            break;
        }
        case Shape::Mesh: floorMesh(go, 2); break;
    }
    RaycastHit hit;
    const bool got = Physics::raycast(c.origin, c.direction, hit);
    if (c.distance < 0) {
        EXPECT_FALSE(got);
        // A miss has no hit details to compare, so the case ends here.
        return;
    }
    // Stops the case on an unexpected miss, since the lines below follow hit.collider.
    ASSERT_TRUE(got);
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    // The direction is normalised because distances are in world units, not in multiples of the
    // vector given. SphereFront passes (0, 0, 2) and expects 8.5; without this the expected point
    // would lie at z = 17.
    EXPECT_NEAR(glm::length(hit.point - (c.origin + glm::normalize(c.direction) * c.distance)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(hit.normal - c.normal), 0.0f, 1e-4f);
    EXPECT_EQ(hit.collider->gameObject(), go);
}

// Distances come from the shape's near surface. BoxFront meets the 1 m thick side at 10 - 0.5 =
// 9.5, BoxSide meets the 4 m long side at x = -2, 8 m from its start, and SphereFromAbove stops at
// 20 - 1.5 = 18.5. BoxMissesAbove passes 1 cm over a half height of 1. The mesh is hit from above
// but not from below. Names become part of the test name, so they must be unique and hold just
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RayShapeTest,
    ::testing::Values(RayCase{"BoxFront", Shape::Box, {0, 0, 0}, {0, 0, 1}, 9.5f, {0, 0, -1}},
                      RayCase{"BoxSide", Shape::Box, {-10, 0.5f, 10}, {1, 0, 0}, 8.0f, {-1, 0, 0}},
                      RayCase{"BoxMissesAbove", Shape::Box, {0, 1.01f, 0}, {0, 0, 1}, -1, {}},
                      RayCase{"SphereFront", Shape::Sphere, {0, 0, 0}, {0, 0, 2}, 8.5f, {0, 0, -1}},
                      RayCase{"SphereFromAbove", Shape::Sphere, {0, 20, 10}, {0, -1, 0}, 18.5f, {0, 1, 0}},
                      RayCase{"CapsuleCap", Shape::Capsule, {0, 0, 0}, {0, 0, 1}, 8.0f, {0, 0, -1}},
                      RayCase{"CapsuleSide", Shape::Capsule, {0, 5, 10.5f}, {0, -1, 0}, 4.5f, {0, 1, 0}},
                      RayCase{"MeshFrontFace", Shape::Mesh, {1, 5, 10}, {0, -1, 0}, 5.0f, {0, 1, 0}},
                      RayCase{"MeshBackFace", Shape::Mesh, {1, -5, 10}, {0, 1, 0}, -1, {}},
                      RayCase{"MeshBesideIt", Shape::Mesh, {3, 5, 10}, {0, -1, 0}, -1, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Two boxes stand in line at z = 5 and z = 3000, so the one reported shows whether the nearest was
// chosen and whether a ray starting inside a box goes on to the next.
TEST_F(QueryTest, RayReportsTheFirstHitWithinItsReachAndSkipsWhatItStartsIn) {
    GameObject* near = object("near", Vec3(0, 0, 5));
    box(near);
    GameObject* far = object("far", Vec3(0, 0, 3000));
    box(far);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(0), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider->gameObject(), near);
    EXPECT_FALSE(Physics::raycast(Vec3(0), Vec3(0, 0, 1), 4.4f));
    // The near face is at 5 - 0.5 = 4.5, and a hit exactly at the ray's full length counts.
    EXPECT_TRUE(Physics::raycast(Vec3(0), Vec3(0, 0, 1), 4.5f));
    // Unlimited length reaches across the world; from inside "near" it is not hit.
    ASSERT_TRUE(Physics::raycast(Vec3(0, 0, 5), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider->gameObject(), far);
    // The far face is at 2999.5 and the ray starts at z = 5, which leaves 2994.5. The tolerance is
    // wider than elsewhere because floats are coarser at this size.
    EXPECT_NEAR(hit.distance, 2994.5f, 1e-2f);
    EXPECT_FALSE(Physics::raycast(Vec3(0), Vec3(0, 0, -1)));
    // A zero direction cannot be normalised, so the query has to answer with no hit.
    EXPECT_FALSE(Physics::raycast(Vec3(0), Vec3(0)));
}

// One filter setting, checked against both kinds of query so that rays and overlaps keep to the
// same rules.
struct FilterCase {
    const char* name;
    std::uint32_t mask;
    bool triggers;
    const char* rayHit;                // first hit along +Z, "" for none
    std::vector<std::string> overlap;  // in the order the colliders were made
};

class QueryFilterTest : public QueryTest, public ::testing::WithParamInterface<FilterCase> {};

// Along +Z: a trigger on layer 3 at 2, a box on layer 5 at 4, a sphere on layer 0 at 6.
TEST_P(QueryFilterTest, LayerMaskAndTriggersChooseWhatIsFound) {
    GameObject* zone = object("zone", Vec3(0, 0, 2));
    zone->layer = 3;
    box(zone, Vec3(1), true);
    GameObject* wall = object("wall", Vec3(0, 0, 4));
    wall->layer = 5;
    box(wall);
    GameObject* ball = object("ball", Vec3(0, 0, 6));
    ball->addComponent<SphereCollider>();
    const FilterCase& c = GetParam();

    RaycastHit hit;
    // With no limit on length, the mask and the trigger flag alone decide which of the three
    // objects is hit first.
    const bool got = Physics::raycast(Vec3(0), Vec3(0, 0, 1), hit, kInfinity, c.mask, c.triggers);
    // The collider is read only after a hit; a miss becomes an empty name, which matches the "" in
    // the table.
    EXPECT_EQ(got ? hit.collider->gameObject()->name : std::string(), c.rayHit);

    std::vector<std::string> names;
    // The sphere spans z = 2 to 6 and so reaches the centres of the first and last objects.
    // Whatever is absent from the result was filtered out, not out of reach.
    for (Collider* col : Physics::overlapSphere(Vec3(0, 0, 4), 2.0f, c.mask, c.triggers))
        names.push_back(col->gameObject()->name);
    EXPECT_EQ(names, c.overlap);
}

// A mask has one bit for each layer, so 1u << 5 lets through layer 5 and nothing else. An object
// that is filtered out does not block the ray: without triggers it passes through the zone and
// finds the wall, and with layer 0 alone it passes both and finds the ball.
INSTANTIATE_TEST_SUITE_P(
    Masks, QueryFilterTest,
    ::testing::Values(FilterCase{"Everything", kAllLayers, true, "zone", {"zone", "wall", "ball"}},
                      FilterCase{"NoTriggers", kAllLayers, false, "wall", {"wall", "ball"}},
                      FilterCase{"Layer5", 1u << 5, true, "wall", {"wall"}},
                      FilterCase{"Layers0And3", (1u << 0) | (1u << 3), true, "zone", {"zone", "ball"}},
                      FilterCase{"Layer0", 1u << 0, true, "ball", {"ball"}},
                      FilterCase{"Nothing", 0u, true, "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QueryTest, OverlapSphereTestsTheShapeNotItsBox) {
    GameObject* turned = object("turned", Vec3(0));
    turned->transform()->setEulerAngles(Vec3(0, 45, 0));
    box(turned, Vec3(2));  // its corners reach out to √2 along X and Z
    GameObject* bus = object("bus", Vec3(20, 0, 0));
    body(bus, false, false);
    // The position given is in world space even with a parent, so this sphere sits 2 m in front of
    // the bus.
    object("front", Vec3(22, 0, 0), bus->transform())->addComponent<SphereCollider>();
    object("rear", Vec3(18, 0, 0), bus->transform())->addComponent<SphereCollider>();

    // The sphere reaches back to 2.0 - 0.6 = 1.4, just past the corner at 1.414. With radius 0.58
    // it stops at 1.42 and misses.
    EXPECT_EQ(Physics::overlapSphere(Vec3(2.0f, 0, 0), 0.6f).size(), 1u);    // reaches the corner at 1.414
    EXPECT_EQ(Physics::overlapSphere(Vec3(2.0f, 0, 0), 0.58f).size(), 0u);
    // The corner of the axis-aligned bounds is at (1.414, 1.414), about 0.12 from this centre, so
    // a test against bounds would report a hit. The real face lies 1 m from the origin along this
    // diagonal and the centre 2.12 m, a gap of 1.12.
    EXPECT_EQ(Physics::overlapSphere(Vec3(1.5f, 0, 1.5f), 0.6f).size(), 0u);  // the box's box, not the box
    EXPECT_EQ(Physics::overlapSphere(Vec3(0, 3, 0), 2.0f).size(), 1u);       // touching exactly
    EXPECT_EQ(Physics::overlapSphere(Vec3(0, 3.01f, 0), 2.0f).size(), 0u);
    // A body's colliders are found one by one.
    std::vector<Collider*> found;
    EXPECT_EQ(Physics::overlapSphere(Vec3(22.9f, 0, 0), 0.5f, found), 1u);
    EXPECT_EQ(found[0]->gameObject()->name, "front");
    // The sphere passes through both centres. The same vector is handed in again, and the count is
    // 2, not 3, so the earlier result is not added in.
    EXPECT_EQ(Physics::overlapSphere(Vec3(20, 0, 0), 2.0f, found), 2u);
    EXPECT_TRUE(Physics::overlapSphere(Vec3(NAN, 0, 0), 1.0f).empty());
    // The turned box stands at this very point, so it is the negative radius that makes the result
    // empty.
    EXPECT_TRUE(Physics::overlapSphere(Vec3(0), -1.0f).empty());
}

// No frame runs in this test, so what each query sees comes from the calls made here and not from
// a simulation step.
TEST_F(QueryTest, QueriesSeeNewCollidersAtOnceAndCodeMovedOnesAfterASync) {
    GameObject* node = object("node", Vec3(0, 0, 0));
    box(node, Vec3(1), true);
    EXPECT_EQ(Physics::overlapSphere(Vec3(0), 1.0f).size(), 1u);
    node->transform()->setPosition(Vec3(50, 0, 0));
    // Writing the transform does not by itself move the collider that queries see; syncTransforms
    // below carries the change over. Deactivating, in contrast, takes effect without a sync.
    EXPECT_EQ(Physics::overlapSphere(Vec3(50, 0, 0), 1.0f).size(), 0u);
    Physics::syncTransforms();
    EXPECT_EQ(Physics::overlapSphere(Vec3(50, 0, 0), 1.0f).size(), 1u);
    node->setActive(false);
    EXPECT_EQ(Physics::overlapSphere(Vec3(50, 0, 0), 1.0f).size(), 0u);
}

// A static box deep in a hierarchy, moved in each way code can move it: the
// step notices through the moved transform alone, never by polling.
struct StaticMoveCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything and get the
    // objects they move as arguments.
    void (*move)(GameObject& top, GameObject& mid, GameObject& leaf, GameObject& other);
    Vec3 expected;  // where the box is found after one step
};

class StaticMoveTest : public QueryTest, public ::testing::WithParamInterface<StaticMoveCase> {};

TEST_P(StaticMoveTest, AStaticColliderIsFoundWhereItWasMoved) {
    const StaticMoveCase& c = GetParam();
    GameObject* top = object("top", Vec3(0, 0, 0));
    GameObject* mid = object("mid", Vec3(0, 0, 0), top->transform());
    GameObject* deep = mid;
    // Each link becomes the parent of the next, which puts the leaf seven levels below top. Every
    // object in the chain starts at the origin, so any later offset of the box comes from the move
    // alone.
    for (int i = 0; i < 5; ++i) deep = object("link", Vec3(0, 0, 0), deep->transform());  // deeper than a watch keeps
    GameObject* leaf = object("leaf", Vec3(0, 0, 0), deep->transform());
    GameObject* other = object("other", Vec3(0, 0, 40));
    box(leaf, Vec3(1));
    box(object("bystander", Vec3(0, 0, -20)), Vec3(1));
    frames(1);
    // Proves the box is found at its starting place; otherwise the empty result expected there
    // after the move would show nothing.
    ASSERT_EQ(Physics::overlapSphere(Vec3(0), 0.5f).size(), 1u);
    c.move(*top, *mid, *leaf, *other);
    frames(2);
    EXPECT_EQ(Physics::overlapSphere(c.expected, 0.5f).size(), 1u) << c.name;
    // The old place must be empty as well, or the box would be found twice. The condition leaves
    // out a case that ends at the origin, where old and new place are the same.
    if (c.expected != Vec3(0)) {
        EXPECT_EQ(Physics::overlapSphere(Vec3(0), 0.5f).size(), 0u) << c.name;
    }
    EXPECT_EQ(Physics::overlapSphere(Vec3(0, 0, -20), 0.5f).size(), 1u) << "the unmoved one stays";
}

// The case names hold spaces and commas, which a test name may not, so the index names the test
// and the text goes into the failure message instead.
INSTANTIATE_TEST_SUITE_P(
    Moves, StaticMoveTest,
    ::testing::Values(
        StaticMoveCase{"leaf local position", [](GameObject&, GameObject&, GameObject& l, GameObject&) {
                           l.transform()->setLocalPosition(Vec3(10, 0, 0)); }, Vec3(10, 0, 0)},
        StaticMoveCase{"top world position", [](GameObject& t, GameObject&, GameObject&, GameObject&) {
                           t.transform()->setPosition(Vec3(0, 10, 0)); }, Vec3(0, 10, 0)},
        StaticMoveCase{"middle turned", [](GameObject&, GameObject& m, GameObject& l, GameObject&) {
                           // The offset is needed first, since a turn leaves a box on the axis
                           // where it was. A quarter turn about Y then takes (5, 0, 0) to (0, 0,
                           // -5).
                           l.transform()->setLocalPosition(Vec3(5, 0, 0));
                           m.transform()->setLocalEulerAngles(Vec3(0, 90, 0)); }, Vec3(0, 0, -5)},
        StaticMoveCase{"middle re-parented, keeping its local place", [](GameObject&, GameObject& m, GameObject&, GameObject& o) {
                           // Passing false keeps the local position of zero, so the whole chain
                           // below jumps to the new parent at z = 40.
                           m.transform()->setParent(o.transform(), false); }, Vec3(0, 0, 40)},
        StaticMoveCase{"leaf re-parented to the root, keeping its world place", [](GameObject& t, GameObject&, GameObject& l, GameObject&) {
                           // Top carries the leaf to z = 7 first. Cutting the leaf loose in the
                           // same frame must keep that fresh world position, not the one from the
                           // last step.
                           t.transform()->setPosition(Vec3(0, 0, 7));
                           l.transform()->setParent(nullptr); }, Vec3(0, 0, 7)},
        StaticMoveCase{"top rotated about a point", [](GameObject& t, GameObject&, GameObject&, GameObject&) {
                           // Half a turn about the vertical line through x = 5 takes the origin to
                           // x = 10.
                           t.transform()->rotateAround(Vec3(5, 0, 0), Vec3(0, 1, 0), 180); }, Vec3(10, 0, 0)}),
    [](const ::testing::TestParamInfo<StaticMoveCase>& i) { return std::to_string(i.index); });

TEST_F(QueryTest, AStaticMovedAndThenDestroyedInOneFrameLeavesNothingBehind) {
    GameObject* top = object("top", Vec3(0, 0, 0));
    GameObject* leaf = object("leaf", Vec3(0, 0, 0), top->transform());
    box(leaf, Vec3(1));
    frames(1);
    // The move and the destruction both come before the next step, so a change is still pending
    // for a collider that is about to go. Neither the old nor the new place may keep it, and the
    // collider count must fall to zero.
    top->transform()->setPosition(Vec3(3, 0, 0));
    destroy(top);
    frames(2);
    EXPECT_EQ(Physics::overlapSphere(Vec3(3, 0, 0), 0.5f).size(), 0u);
    EXPECT_EQ(world().colliderCount(), 0u);
}

// A flat 2 m square is stretched to 6 m along its own X and then tilted 30° about Z. Rays, the
// reported normal and overlaps must all agree with that slope.
TEST_F(QueryTest, MeshRaysAndOverlapsFollowItsTransformAndScale) {
    GameObject* ramp = object("ramp", Vec3(100, 2, 0));
    ramp->transform()->setLocalScale(Vec3(3, 1, 1));
    ramp->transform()->setEulerAngles(Vec3(0, 0, 30));
    floorMesh(ramp, 1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(101, 10, 0), Vec3(0, -1, 0), hit));
    const float expectedY = 2 + std::tan(glm::radians(30.0f));  // x = +1 on a slope rising 30° towards +X
    EXPECT_NEAR(hit.point.y, expectedY, 1e-3f);
    EXPECT_NEAR(glm::dot(hit.normal, glm::normalize(Vec3(-std::sin(glm::radians(30.0f)), std::cos(glm::radians(30.0f)), 0))),
                1.0f, 1e-4f);
    // The tilt shortens the horizontal reach to 3 · cos 30° = 2.6, so the edge is near x = 102.6
    // and this ray passes outside it.
    EXPECT_FALSE(Physics::raycast(Vec3(103, 10, 0), Vec3(0, -1, 0)));  // beyond the scaled 3 m half width
    // A sphere 0.2 above the middle is 0.2 · cos 30° = 0.17 from the slope, within its radius of
    // 0.3. At 0.5 above, the gap is 0.43 and it misses.
    EXPECT_EQ(Physics::overlapSphere(Vec3(100, 2.2f, 0), 0.3f).size(), 1u);
    EXPECT_EQ(Physics::overlapSphere(Vec3(100, 2.5f, 0), 0.3f).size(), 0u);
}

// The expected extents are half sizes along the world axes, measured after scale and rotation.
struct BoundsCase {
    const char* name;
    Shape shape;
    Vec3 euler, scale;
    Vec3 extents;
};

class BoundsTest : public QueryTest, public ::testing::WithParamInterface<BoundsCase> {};

TEST_P(BoundsTest, CoverTheTurnedAndScaledShape) {
    const BoundsCase& c = GetParam();
    GameObject* go = object("thing", Vec3(1, 2, 3));
    go->transform()->setEulerAngles(c.euler);
    go->transform()->setLocalScale(c.scale);
    Collider* col = nullptr;
    switch (c.shape) {
        case Shape::Box: col = box(go, Vec3(2, 2, 2)); break;
        case Shape::Sphere: col = go->addComponent<SphereCollider>(); break;
        case Shape::Capsule: {
            auto* cap = go->addComponent<CapsuleCollider>();
            cap->setDirection(0);
            cap->setHeight(4);
            col = cap;
            break;
        }
        case Shape::Mesh: col = floorMesh(go, 1); break;
    }
    // Moving the shape off the object's origin makes the centre depend on scale and rotation too.
    // For the sphere scaled by 3 along Y the centre lands at (1, 5, 3), not (1, 3, 3).
    col->setCenter(Vec3(0, 1, 0));
    // Read with no frame in between, so the bounds must already take in the transform and the
    // centre set above.
    const Bounds b = col->bounds();
    const Vec3 centre = go->transform()->transformPoint(Vec3(0, 1, 0));
    EXPECT_NEAR(glm::length(b.center - centre), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(b.extents() - c.extents), 0.0f, 1e-4f) << b.extents().x << " " << b.extents().y << " " << b.extents().z;
}

// A half size of 1 turned by 45° reaches cos 45° + sin 45° = √2 along X and Z. A sphere stays
// round under uneven scale: radius 0.5 times the largest factor, 3, gives 1.5 on each axis. The
// mesh is flat, so its height stays 0 when turned about Y.
INSTANTIATE_TEST_SUITE_P(
    Shapes, BoundsTest,
    ::testing::Values(BoundsCase{"BoxTurned45", Shape::Box, {0, 45, 0}, {1, 1, 1}, {std::sqrt(2.0f), 1, std::sqrt(2.0f)}},
                      BoundsCase{"BoxScaled", Shape::Box, {0, 0, 0}, {2, 1, 3}, {2, 1, 3}},
                      BoundsCase{"SphereScaledByItsLargestAxis", Shape::Sphere, {0, 0, 0}, {1, 3, 2}, {1.5f, 1.5f, 1.5f}},
                      BoundsCase{"CapsuleAlongX", Shape::Capsule, {0, 0, 0}, {1, 1, 1}, {2, 0.5f, 0.5f}},
                      BoundsCase{"CapsuleTurnedUp", Shape::Capsule, {0, 0, 90}, {1, 1, 1}, {0.5f, 2, 0.5f}},
                      BoundsCase{"MeshTurned", Shape::Mesh, {0, 45, 0}, {2, 1, 2}, {2 * std::sqrt(2.0f), 0, 2 * std::sqrt(2.0f)}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace cb::test
