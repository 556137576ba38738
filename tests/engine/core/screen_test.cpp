// The screen size: the reference 1280 x 720 until set; empty sizes are refused.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "tests/support/engine_fixture.h"

namespace cb::test {

using ScreenTest = EngineTest;

TEST_F(ScreenTest, ScreenSizeIsTheReferenceUntilSetAndRefusesEmptySizes) {
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
    EXPECT_FALSE(Screen::setSize(0, 720));
    EXPECT_TRUE(Log::contains("screen size 0 x 720 refused", LogLevel::Error));
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_TRUE(Screen::setSize(800, 600));
    EXPECT_EQ(Screen::size(), (Vec2{800, 600}));
}

}  // namespace cb::test
