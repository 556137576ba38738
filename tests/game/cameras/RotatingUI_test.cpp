// The UI spinner turns a step a frame, whatever the frame time.
#include <gtest/gtest.h>

#include "tests/game/game_fixture.h"

namespace cb::test {

using RotatingUITest = GameTest;

TEST_F(RotatingUITest, TheUiSpinnerTurnsAStepAFrame) {
    scene(R"({"objects": [{"name": "Spin", "components": [{"type": "RotatingUI", "rotationSpeed": 1}]}]})");
    frames(30, 1.0f / 30);
    const float at30 = engine().findByPath("Spin")->transform()->localEulerAngles().z;
    frames(30, 1.0f / 60);
    EXPECT_NEAR(engine().findByPath("Spin")->transform()->localEulerAngles().z, at30 * 2, 0.01);
}

}  // namespace cb::test
