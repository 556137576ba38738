// The turntable spins by itself, follows a drag, and the camera turns toward it.
#include <gtest/gtest.h>

#include "game/cameras/CamRotate.h"
#include "tests/game/game_fixture.h"

namespace cb::test {

class CamRotateTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        scene(R"({"objects": [
            {"name": "Table", "components": [{"type": "CamRotate", "speed": 30,
              "camObj": {"ref": "Cam", "component": "Transform"},
              "target": {"ref": "Table", "component": "Transform"}}]},
            {"name": "Cam"}]})");
        table = engine().findByPath("Table")->transform();
        cam = engine().findByPath("Cam")->transform();
    }
    float yaw() const { return glm::degrees(glm::angle(table->rotation())); }
    Transform* table = nullptr;
    Transform* cam = nullptr;
};

TEST_F(CamRotateTest, ItSpinsAtItsSpeedUntilDraggedThenFollowsThePointer) {
    seconds(1);
    EXPECT_NEAR(yaw(), 30.0f, 0.1f);
    const float before = yaw();
    engine().input().queuePointer(Vec2(100, 100), true);
    frames(1);  // the press only notes where the drag starts
    EXPECT_NEAR(yaw(), before, 1e-3f);
    engine().input().queuePointer(Vec2(150, 100), true);
    frames(1);  // 50 pixels: 10 degrees, and no spin meanwhile
    EXPECT_NEAR(yaw(), before + 10.0f, 1e-2f);
    engine().input().queuePointer(Vec2(150, 100), false);
    frames(1);
    seconds(1);
    EXPECT_NEAR(yaw(), before + 40.0f, 0.7f);
    EXPECT_LT(glm::degrees(glm::angle(cam->rotation() * glm::inverse(table->rotation()))), 5.0f);
}

}  // namespace cb::test
