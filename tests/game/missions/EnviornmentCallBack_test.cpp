// A city scene's loaded call-back without a gameplay controller says so.
#include <gtest/gtest.h>

#include "tests/game/game_fixture.h"

namespace cb::test {

using EnviornmentCallBackTest = GameTest;

TEST_F(EnviornmentCallBackTest, ACityWithoutAGameplayControllerSaysSo) {
    scene(R"({"objects": [{"name": "CityReady", "components": [{"type": "EnviornmentCallBack"}]}]})");
    EXPECT_TRUE(Log::contains("a city was loaded without a gameplay controller", LogLevel::Error));
}

}  // namespace cb::test
