// Transforms: world place kept on reparenting when asked, Euler angles that
// round-trip, lookAt, and find.
#include <gtest/gtest.h>

#include "tests/support/engine_fixture.h"

namespace cb::test {

using TransformTest = EngineTest;

// Places a child under a moved, turned and scaled parent, detaches it again, then checks angle
// conversion and lookAt on their own.
TEST_F(TransformTest, WorldPlaceIsKeptWhenReparentedAndAnglesRoundTrip) {
    GameObject* parent = engine().createObject("parent");
    parent->transform()->setPosition({10, 0, 0});
    parent->transform()->setEulerAngles({0, 90, 0});
    parent->transform()->setLocalScale({2, 2, 2});
    GameObject* child = engine().createObject("child");
    child->transform()->setPosition({10, 0, 5});
    child->transform()->setParent(parent->transform(), true);
    EXPECT_NEAR(glm::distance(child->transform()->position(), Vec3(10, 0, 5)), 0, 1e-4);
    // The child lies (0, 0, 5) from the parent in world space. Undoing the 90 degree yaw gives
    // (-5, 0, 0), and dividing by the scale of 2 gives (-2.5, 0, 0).
    EXPECT_NEAR(glm::distance(child->transform()->localPosition(), Vec3(-2.5f, 0, 0)), 0, 1e-4);
    child->transform()->setParent(nullptr, false);  // local values kept: it jumps
    EXPECT_NEAR(glm::distance(child->transform()->position(), Vec3(-2.5f, 0, 0)), 0, 1e-4);
    for (const Vec3 e : {Vec3(10, 20, 30), Vec3(-45, 170, 5), Vec3(80, 0, 0), Vec3(0, 0, 179)}) {
        const Quat q = eulerDegrees(e);
        // The rotations are compared, not the angles, because different angle triples can describe
        // the same rotation.
        EXPECT_NEAR(angleBetween(eulerDegrees(toEulerDegrees(q)), q), 0, 1e-2) << e.x << " " << e.y << " " << e.z;
    }
    GameObject* eye = engine().createObject("eye");
    eye->transform()->lookAt({0, 0, -10});
    EXPECT_NEAR(glm::distance(eye->transform()->forward(), Vec3(0, 0, -1)), 0, 1e-4);
    EXPECT_EQ(parent->transform()->find("nothing"), nullptr);
}

}  // namespace cb::test
