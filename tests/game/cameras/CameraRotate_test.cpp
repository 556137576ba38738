// The orbit camera makes its own target when it has none and never tilts
// past its limits.
#include <gtest/gtest.h>

#include "game/cameras/CameraRotate.h"
#include "tests/game/game_fixture.h"

namespace cb::test {

using CameraRotateTest = GameTest;

// With no rotation the camera looks along +z, and the target is placed 5 units ahead: from (1, 2,
// 3) to (1, 2, 8).
TEST_F(CameraRotateTest, WithoutATargetOneIsMadeInFrontOfTheCamera) {
    scene(R"({"objects": [{"name": "Cam", "position": [1, 2, 3], "components": [{"type": "CameraRotate"}]}]})");
    GameObject* target = engine().findByPath("Cam Target");
    ASSERT_TRUE(target);
    const Vec3 p = target->transform()->position();
    EXPECT_NEAR(p.x, 1, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);
    EXPECT_NEAR(p.z, 8, 1e-4);
}

// An angle beyond a full turn is brought back by 360 before it is limited, so 370 gives 10. -500
// becomes -140, still below the lower limit, and ends at -80.
TEST_F(CameraRotateTest, DraggingCannotTiltPastTheLimits) {
    EXPECT_FLOAT_EQ(CameraRotate::ClampAngle(-500, -80, 80), -80);
    EXPECT_FLOAT_EQ(CameraRotate::ClampAngle(370, -360, 360), 10);
    EXPECT_FLOAT_EQ(CameraRotate::ClampAngle(-370, -360, 360), -10);
    scene(R"({"objects": [{"name": "Cam", "components": [{"type": "CameraRotate"}]}]})");
    auto* cam = find<CameraRotate>("Cam");
    // Sets the tilt directly in place of a long drag; the next frame's update must bring it back
    // to the limit.
    cam->yDeg = 200;
    frames(1);
    EXPECT_FLOAT_EQ(cam->yDeg, 80);
}

}  // namespace cb::test
