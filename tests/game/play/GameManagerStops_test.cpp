// The stop scene's passengers: boarding and alighting times, seats, walk-aways
// and the faults of too little level data.
#include <gtest/gtest.h>

#include "engine/physics/rigidbody.h"
#include "game/core/BusPointInfo.h"
#include "packages/walker/spline_walker.h"
#include "tests/game/play/game_flow_fixture.h"

namespace cb::test {

class PassengersTest : public GameFlowTest {
protected:
    void SetUp() override {
        GameFlowTest::SetUp();
        startRun(0, 0);
        seconds(6);
        gm().StartGame();
    }
    // Arrives at the current stop and opens the doors.
    void arriveAndOpen() {
        gm().BusPointCutscene();
        gm().DoorController();
    }
};

TEST_F(PassengersTest, BoardersStartTwoSecondsApartAndTheBusIsReleasedWhenTheLastSits) {
    Ref<BusPointInfo> stop = gm()._busPointInfo;
    ASSERT_EQ(stop->Humans.size(), 2u);
    auto* first = stop->Humans[0]->getComponent<SplineWalker>();
    auto* second = stop->Humans[1]->getComponent<SplineWalker>();
    arriveAndOpen();
    EXPECT_TRUE(gm().busBody()->isKinematic());
    seconds(1.9f);
    EXPECT_FALSE(first->isWalking());
    seconds(0.2f);
    EXPECT_TRUE(first->isWalking());
    EXPECT_FALSE(second->isWalking());
    seconds(2);
    EXPECT_TRUE(second->isWalking());
    for (int i = 0; i < 1200 && gm().BussStopNumber == 0; ++i) frames(1);
    EXPECT_EQ(gm().BussStopNumber, 1);
    EXPECT_FALSE(gm().busBody()->isKinematic());
    EXPECT_EQ(gm().passengers.size(), 2u);
    EXPECT_EQ(stop->Humans[1]->transform()->position(), bus().animalPositions[1]->position());
    // The seat counter rises once per boarder, 1.5, 2 s after the release.
    EXPECT_EQ(text("Canvas/GameplayPanel/SeatNo")->text, "0");
    seconds(1.55f);
    EXPECT_EQ(text("Canvas/GameplayPanel/SeatNo")->text, "1");
    seconds(0.5f);
    EXPECT_EQ(text("Canvas/GameplayPanel/SeatNo")->text, "2");
}

TEST_F(PassengersTest, AWalkAwayKeepsTheStopItGotOffAtAndTooFewTargetsLeaveThePassengerStanding) {
    // Ride one passenger to the second stop.
    arriveAndOpen();
    for (int i = 0; i < 1200 && gm().BussStopNumber == 0; ++i) frames(1);
    seconds(3);
    Ref<BusPointInfo> second = gm()._busPointInfo;
    ASSERT_EQ(second->HumansToUnload, 1);
    second->path.clear();  // level data with no walk-away target
    Ref<GameObject> leaving = gm().passengers[0];
    arriveAndOpen();
    seconds(12);
    EXPECT_TRUE(Log::contains("has no walk-away target 0", LogLevel::Error));
    EXPECT_TRUE(leaving);
    EXPECT_EQ(leaving->transform()->parent(), nullptr);  // off the bus, standing
    EXPECT_EQ(gm().unloadedPessangers.size(), 0u);
}

TEST_F(PassengersTest, TheDoorButtonIsHiddenUntilTheNextArrival) {
    gm().BusPointCutscene();
    EXPECT_TRUE(gm().doorButton->activeSelf());
    EXPECT_FALSE(gm().gameplayPanel->activeSelf());
    EXPECT_FALSE(gm()._levelInfoCarrier->Busspoints[0]->activeSelf());
    gm().DoorController();
    EXPECT_FALSE(gm().doorButton->activeSelf());
    EXPECT_TRUE(bus().isDoorOpen);
}

}  // namespace cb::test
