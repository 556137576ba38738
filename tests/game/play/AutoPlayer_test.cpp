// The autopilot's player on the game's own level data: it stands behind
// something on the road and drives on once it is gone, and it never presses
// a button that is not shown.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/ui/ui_input.h"
#include "game/play/AutoPlayer.h"
#include "game/play/GameEventLog.h"
#include "packages/vehicle/vehicle_input.h"
#include "tests/game/play/game_flow_fixture.h"

namespace cb::test {
namespace {

class AutoPlayerTest : public GameFlowTest {
protected:
    void SetUp() override {
        GameFlowTest::SetUp();
        log = std::make_unique<GameEventLog>(out);
    }
    void TearDown() override { log.reset(); }
    // Plays `seconds` of game time, or until `until` is seen when given.
    void play(float seconds, GameEvent until = GameEvent::Count) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !(until != GameEvent::Count && log->count(until)); ++i) {
            const DriveFrame& f = player.decide();
            gm().vehicleInput->drive(f.controls);
            if (!f.press.empty()) {
                EXPECT_EQ(UiInput::click(f.press), "") << f.press;
            }
            frames(1);
            log->afterFrame();
        }
    }
    float busZ() { return gm().vehicleObj->transform()->position().z; }

    AutoPlayer player;
    std::ostringstream out;
    std::unique_ptr<GameEventLog> log;
};

TEST_F(AutoPlayerTest, StandsBehindAnObstacleOnTheRouteAndDrivesOnOnceItIsGone) {
    startRun(0, 0);
    // Across the road between the start and the first stop.
    GameObject* wall = engine().createObject("Wall");
    wall->transform()->setPosition(Vec3(3.5f, 1.5f, -140));
    wall->addComponent<BoxCollider>()->setSize(Vec3(14, 3, 1));

    play(40);
    const float nose = busZ() + 11.5f / 2;
    EXPECT_LT(nose, -140.5f) << "the bus ran into the wall";
    EXPECT_GT(nose, -152.0f) << "it should drive up to the wall, not stop far short";
    EXPECT_NEAR(gm().vehicleInput->target->speed(), 0, 0.1f);
    EXPECT_EQ(log->count(GameEvent::StopReached), 0);

    destroy(wall);
    play(40, GameEvent::StopReached);
    EXPECT_EQ(log->count(GameEvent::StopReached), 1) << out.str();
}

TEST_F(AutoPlayerTest, PressesOnlyWhatIsShownAndStandsWhileTheGameHasTheBus) {
    startRun(0, 0);
    // The intro: nothing to press before the objective panel shows.
    for (int i = 0; i < 60 && !gm().objectivePanel->activeInHierarchy(); ++i) {
        EXPECT_EQ(player.decide().press, "");
        frames(1);
    }
    play(60, GameEvent::StopReached);
    ASSERT_EQ(log->count(GameEvent::StopReached), 1);
    play(5, GameEvent::DoorsOpen);
    ASSERT_EQ(log->count(GameEvent::DoorsOpen), 1);
    // The stop scene: the bus is the game's until boarding is done.
    for (int i = 0; i < 120; ++i) {
        const DriveFrame& f = player.decide();
        EXPECT_EQ(f.press, "");
        EXPECT_EQ(f.controls.throttle, 0);
        frames(1);
        log->afterFrame();
    }
}

}  // namespace
}  // namespace cb::test
