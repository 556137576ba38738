// Scaled and unscaled time at a fixed frame time; the scale never goes below 0.
#include <gtest/gtest.h>

#include "tests/support/engine_fixture.h"

namespace cb::test {

using TimeTest = EngineTest;

TEST_F(TimeTest, TimeScaleSplitsScaledFromUnscaledTime) {
    frames(30);
    Time::setTimeScale(0.5f);
    frames(30);
    EXPECT_NEAR(Time::time(), 0.75f, 1e-5);
    EXPECT_NEAR(Time::unscaledTime(), 1.0f, 1e-5);
    EXPECT_NEAR(Time::deltaTime(), 1.0f / 120.0f, 1e-6);
    EXPECT_EQ(Time::frameCount(), 60u);
    Time::setTimeScale(-3);
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

}  // namespace cb::test
