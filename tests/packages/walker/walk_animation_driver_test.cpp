/*
 * Checks that the driver passes the walker's current speed to the animator's "Speed" parameter,
 * which in turn switches the controller between Walk and Idle. The tests change the walker, let a
 * frame pass for the driver to write and then read the parameter; the state is read a frame later.
 * Errors are counted over several frames, so one repeated each frame would fail.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/packages/walker/walker_fixture.h"

namespace cb::test {

TEST_F(WalkerTest, DriverFeedsTheSpeedOnlyWhileTheWalkerMoves) {
    walker->start();
    frames(1);
    EXPECT_EQ(animator->getFloat("Speed"), 2.0f);
    frames(1);
    EXPECT_EQ(animator->currentState(), "Walk");  // the controller turns speed into a state

    struct Step { const char* what; std::function<void()> change; float speed; };
    // The steps run in this order on one walker and build on each other: each 0 is followed by the
    // change that undoes it. All of them together take few frames, so the walk cannot reach its
    // end in between.
    const Step steps[] = {
        {"paused", [&] { walker->pause(0); }, 0},
        {"resumed", [&] { walker->resume(); }, 2},
        {"walker disabled", [&] { walker->setEnabled(false); }, 0},
        {"walker enabled", [&] { walker->setEnabled(true); }, 2},
        {"game time stopped", [&] { Time::setTimeScale(0); }, 0},
        {"game time running", [&] { Time::setTimeScale(1); }, 2},
        {"speed changed", [&] { walker->setSpeed(1.7f); }, 1.7f},
        {"stopped", [&] { walker->stop(); }, 0},
    };
    for (const Step& s : steps) {
        s.change();
        frames(1);
        EXPECT_EQ(animator->getFloat("Speed"), s.speed) << s.what;
    }
    frames(1);
    EXPECT_EQ(animator->currentState(), "Idle");
}

TEST_F(WalkerTest, DisabledDriverLeavesTheLastSpeedInPlace) {
    auto* driver = passenger->getComponent<WalkAnimationDriver>();
    walker->start();
    frames(2);
    driver->setEnabled(false);
    walker->stop();
    frames(5);
    EXPECT_EQ(animator->getFloat("Speed"), 2.0f);
    animator->setFloat("Speed", 0.5f);  // the game's own writes are not overwritten
    frames(2);
    EXPECT_EQ(animator->getFloat("Speed"), 0.5f);
    // Once enabled again, the driver replaces the 0.5 with the stopped walker's 0 within one
    // frame.
    driver->setEnabled(true);
    frames(1);
    EXPECT_EQ(animator->getFloat("Speed"), 0.0f);
}

TEST_F(WalkerTest, DriverReportsWhatItLacksOnce) {
    GameObject* go = engine().createObject("Statue");
    go->addComponent<SplineWalker>();
    go->addComponent<WalkAnimationDriver>();
    frames(3);
    EXPECT_EQ(Log::count("WalkAnimationDriver 'Statue': needs an Animator on its object", LogLevel::Error), 1u);

    // With a wrong name the speed goes nowhere, so "Speed" stays 0 although the walker moves.
    passenger->getComponent<WalkAnimationDriver>()->speedParameter = "Sped";
    walker->start();
    frames(3);
    EXPECT_EQ(Log::count("Animator 'Passenger': setFloat: there is no parameter 'Sped'", LogLevel::Error), 1u);
    EXPECT_EQ(animator->getFloat("Speed"), 0.0f);
}

}  // namespace cb::test
