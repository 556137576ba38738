// The intro fly-in: one segment per enabling, arriving in 2.5 s.
#include <gtest/gtest.h>

#include "game/cameras/CameraFly.h"
#include "game/core/LevelInfoCarrier.h"
#include "tests/game/game_fixture.h"

namespace cb::test {

class CameraFlyTest : public GameTest {
protected:
    CameraFly* fly = nullptr;
    LevelInfoCarrier* level = nullptr;
    // The prefab supplies the LevelInfoCarrier whose path the camera flies. The component is added
    // to an inactive object and disabled before the object wakes, so no segment starts during
    // set-up and each test decides when the first enabling happens.
    void SetUp() override {
        GameTest::SetUp();
        instantiate(*Resources::load("levelcheck/Good"));
        level = LevelInfoCarrier::instance.get();
        GameObject* cam = engine().createObject("cam");
        cam->setActive(false);
        fly = cam->addComponent<CameraFly>();
        fly->setEnabled(false);
        cam->setActive(true);
    }
};

TEST_F(CameraFlyTest, FliesASegmentIn2Point5SecondsThenTheNext) {
    fly->setEnabled(true);
    Transform* cam = fly->transform();
    EXPECT_NEAR(glm::distance(cam->position(), Vec3(0, 10, -20)), 0, 1e-4);  // at the start at once
    // Speeds are derived so that move and turn end together: the distance is about 11.18, giving
    // 4.47 units a second, and 20 degrees give 8 degrees a second.
    EXPECT_NEAR(fly->moveSpeed, glm::distance(Vec3(0, 10, -20), Vec3(0, 5, -10)) / 2.5f, 1e-4);
    EXPECT_NEAR(fly->rotateSpeed, 20.0f / 2.5f, 1e-3);
    seconds(1.25f);
    EXPECT_GT(glm::distance(cam->position(), Vec3(0, 5, -10)), 1.0f);
    // Brings the flight to 2.55 s, slightly past the arrival time.
    seconds(1.3f);
    EXPECT_NEAR(glm::distance(cam->position(), Vec3(0, 5, -10)), 0, 1e-3);
    EXPECT_NEAR(angleBetween(cam->rotation(), eulerDegrees({20, 0, 0})), 0, 0.05f);
    fly->setEnabled(false);
    EXPECT_EQ(fly->counter, 1);
}

// Sharing one transform makes the angle zero, and the turning speed must then be exactly 0.
TEST_F(CameraFlyTest, EqualRotationsGiveNoTurnAndNoPathLeavesTheCameraAlone) {
    Ref<Transform> a = level->cameraAnimPositions[0].startPos;
    level->cameraAnimPositions[0].endPos = a;  // same start and end
    fly->setEnabled(true);
    EXPECT_FLOAT_EQ(fly->rotateSpeed, 0.0f);
    fly->setEnabled(false);
    level->cameraAnimPositions.clear();
    fly->transform()->setPosition({1, 2, 3});
    fly->setEnabled(true);  // counter 1, no segments: nothing changes
    frames(10);
    EXPECT_EQ(fly->transform()->position(), (Vec3{1, 2, 3}));
}

}  // namespace cb::test
