// The shared waits serve many routines at once; the interface words as given.
#include <gtest/gtest.h>

#include "game/core/StaticObjects.h"
#include "tests/game/game_fixture.h"

namespace cb::test {

using StaticObjectsTest = GameTest;

TEST_F(StaticObjectsTest, SharedWaitsServeManyRoutinesAtOnce) {
    struct R : Behaviour {};
    auto* r = engine().createObject("r")->addComponent<R>();
    int done = 0;
    auto wait = [&]() -> Routine {
        co_await StaticObjects::waitOneSecond;
        co_await StaticObjects::wait_02Seconds;
        ++done;
    };
    for (int i = 0; i < 3; ++i) r->startCoroutine(wait());
    frames(61);
    EXPECT_EQ(done, 0);
    frames(1);  // 0.02 s takes two frames at 60 a second
    EXPECT_EQ(done, 3);
    EXPECT_EQ(StaticObjects::colonText, " : ");
    EXPECT_EQ(StaticObjects::nextRefillText, "Next Refill In  ");
}

}  // namespace cb::test
