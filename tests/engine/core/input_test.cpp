// Keys: a press is down for exactly one frame, held, then up; key names.
#include <gtest/gtest.h>

#include "tests/support/engine_fixture.h"

namespace cb::test {

using InputTest = EngineTest;

TEST_F(InputTest, KeyDownLastsOneFrame) {
    engine().input().queueKeyPress(Key::Z);
    EXPECT_FALSE(Input::getKeyDown(Key::Z));
    frames(1);
    EXPECT_TRUE(Input::getKeyDown(Key::Z));
    EXPECT_TRUE(Input::getKey(Key::Z));
    frames(1);
    EXPECT_FALSE(Input::getKeyDown(Key::Z));
    EXPECT_TRUE(Input::getKeyUp(Key::Z));
    EXPECT_EQ(keyFromName("M"), Key::M);
    EXPECT_FALSE(keyFromName("Hyper").has_value());
}

}  // namespace cb::test
