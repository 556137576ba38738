/*
 * Sends a passenger along the waypoints of the bus scene and checks in which frame each one is
 * reached, where the walker then stands and which call-backs run. Tests add their listeners first,
 * call start() and let frames pass; listen() turns the reaches into a list of index and frame to
 * compare. Frames are counted from the engine's first tick, through pauses too, so a delay shows
 * as the same shift in the arrivals after it. The numbers rest on P0 at (0, 0, 1.25), P1 at (0, 0,
 * 2.5) and P2 at (1.25, 0, 2.5), walked at 1/30 unit per frame.
 */
#include <gtest/gtest.h>

#include "engine/core/json_values.h"
#include "engine/core/log.h"
#include "tests/packages/walker/walker_fixture.h"

namespace cb::test {

// Fifty frames make 1.667 units, past P0 at 1.25 and short of P1 at 2.5, so index 0 is reached and
// 1 is the target. P2 needs 63 frames more, so the next 150 leave the walk well over.
TEST_F(WalkerTest, ReachesEachWaypointInOrderAtTheTimeItsLengthTakes) {
    EXPECT_EQ(loading->count(), 3);  // the path's children
    EXPECT_EQ(unloading->count(), 2);  // listed waypoints
    EXPECT_FALSE(walker->isWalking());
    listen();
    walker->start();
    frames(50);
    EXPECT_TRUE(walker->isWalking());
    EXPECT_EQ(walker->lastReachedIndex(), 0);
    EXPECT_EQ(walker->targetIndex(), 1);
    EXPECT_VEC_NEAR(here(), (Vec3{0, 0, 50.0f / 30}));
    frames(150);
    EXPECT_EQ(reaches, (Reaches{{0, 38}, {1, 75}, {2, 113}}));
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Reached(1)@75"}));  // bound in data
    EXPECT_EQ(animator->currentState(), "Sittng idle");
    EXPECT_FALSE(walker->isWalking());  // the last waypoint ends the walk
    EXPECT_EQ(walker->lastReachedIndex(), 2);
    EXPECT_VEC_NEAR(here(), at("Bus/LoadingPath/P2"));
    EXPECT_VEC_NEAR(passenger->transform()->forward(), kRight);  // faces the way it last walked
}

// Standing on P0 still counts as reaching it, in the first frame after start(). The jump to z 10
// shows that the heading is worked out from the current position, not kept from the start.
TEST_F(WalkerTest, StartBeginsWhereTheWalkerStands) {
    listen();
    passenger->transform()->setPosition(at("Bus/LoadingPath/P0"));
    walker->start();
    frames(1);
    EXPECT_EQ(reaches, (Reaches{{0, 1}}));
    passenger->transform()->setPosition({0, 0, 10});  // behind P1 now: it turns round
    frames(2);
    EXPECT_VEC_NEAR(here(), (Vec3{0, 0, 10 - 2.0f / 30}));
    EXPECT_VEC_NEAR(passenger->transform()->forward(), -kForward);
}

// Half a second is 30 frames, so 38, 75 and 113 become 68, 105 and 143. The held position is
// compared after 29 of those 30 frames, while the pause still runs.
TEST_F(WalkerTest, PauseForADurationShiftsTheArrivalsByIt) {
    listen();
    walker->pause(1);  // not walking: nothing to pause
    walker->start();
    EXPECT_FALSE(walker->isPaused());
    frames(10);
    walker->pause(0.5f);
    frames(1);
    EXPECT_TRUE(walker->isPaused());
    EXPECT_EQ(walker->currentSpeed(), 0.0f);
    const Vec3 held = here();
    frames(28);
    EXPECT_VEC_NEAR(here(), held);
    frames(200);
    EXPECT_EQ(reaches, (Reaches{{0, 68}, {1, 105}, {2, 143}}));
}

// A duration of 0 means no time limit, not a pause of no length. A paused walk is still a walk, so
// isWalking() stays true, and the 100 held frames move P0 from 38 to 138.
TEST_F(WalkerTest, PauseWithoutADurationHoldsUntilResumed) {
    listen();
    walker->start();
    frames(10);
    walker->pause(0);
    frames(100);
    EXPECT_TRUE(walker->isPaused());
    EXPECT_TRUE(walker->isWalking());
    EXPECT_VEC_NEAR(here(), (Vec3{0, 0, 10.0f / 30}));
    walker->resume();
    frames(30);
    EXPECT_EQ(reaches, (Reaches{{0, 138}}));
}

// Unlike pause(), stop() gives up the progress: the next start() aims at waypoint 0 even though it
// lies behind. 100 frames have passed by then, so 13 more put the second reach at 113.
TEST_F(WalkerTest, StopLeavesItWhereItIsAndStartHeadsForWaypointZeroAgain) {
    listen();
    walker->start();
    frames(50);  // past P0
    walker->stop();
    const Vec3 stopped = here();
    frames(50);
    EXPECT_FALSE(walker->isWalking());
    EXPECT_EQ(walker->currentSpeed(), 0.0f);
    EXPECT_VEC_NEAR(here(), stopped);
    EXPECT_EQ(reaches, (Reaches{{0, 38}}));
    walker->start();  // from 50/30 back to P0 at 1.25: 12.5 frames
    frames(13);
    EXPECT_EQ(reaches, (Reaches{{0, 38}, {0, 113}}));
    EXPECT_EQ(walker->lastReachedIndex(), 0);
}

// Ten disabled frames and ten at time scale 0 still raise the frame count, so each arrival comes
// 20 later than 38, 75 and 113.
TEST_F(WalkerTest, DisabledWalkerAndStoppedGameTimeDoNotMove) {
    listen();
    walker->setEnabled(false);
    walker->start();  // started while disabled: waits
    frames(10);
    EXPECT_VEC_NEAR(here(), (Vec3{0, 0, 0}));
    EXPECT_TRUE(walker->isWalking());
    EXPECT_EQ(walker->currentSpeed(), 0.0f);
    walker->setEnabled(true);
    frames(10);
    Time::setTimeScale(0);
    frames(10);
    EXPECT_EQ(walker->currentSpeed(), 0.0f);
    EXPECT_VEC_NEAR(here(), (Vec3{0, 0, 10.0f / 30}));
    Time::setTimeScale(1);
    frames(200);
    EXPECT_EQ(reaches, (Reaches{{0, 58}, {1, 95}, {2, 133}}));
}

TEST_F(WalkerTest, FollowsAPathOnAMovingBus) {
    // Walker on the kerb, bus driving off along x: the walker meets every
    // waypoint where it is at that moment.
    bus->getComponent<WalkerTestMover>()->velocity = {1, 0, 0};
    std::vector<float> misses;
    for (int i = 0; i < 3; ++i)
        walker->addListener(i, [&, i] {
            // The miss has to be measured inside the call-back, while the walker stands on the
            // waypoint; by the end of the frame it may have walked on with the distance left over.
            // The index is captured by value because the loop variable is gone by then.
            const char* names[] = {"Bus/LoadingPath/P0", "Bus/LoadingPath/P1", "Bus/LoadingPath/P2"};
            misses.push_back(glm::length(here() - at(names[i])));
        });
    walker->start();
    frames(400);
    ASSERT_EQ(misses.size(), 3u);
    for (float m : misses) EXPECT_LT(m, 1e-4f);
    EXPECT_FALSE(walker->isWalking());
}

// The bus is faster than the passenger, but as its child the passenger is carried along, and only
// its own 2 units/s count against the path. Hence the same frames as on a still bus.
TEST_F(WalkerTest, APassengerRidingTheBusWalksAsOnAStillOne) {
    bus->getComponent<WalkerTestMover>()->velocity = {3, 0, 1};
    passenger->transform()->setParent(bus->transform());
    listen();
    walker->start();
    frames(200);
    EXPECT_EQ(reaches, (Reaches{{0, 38}, {1, 75}, {2, 113}}));
    EXPECT_VEC_NEAR(here(), at("Bus/LoadingPath/P2"));  // and rides on with it
}

TEST_F(WalkerTest, LoopingWalkCallsEachWaypointOncePerLap) {
    listen();
    walker->setLoop(true);
    walker->start();
    frames(300);
    // Straight back from P2 to P0 is 1.768 units, so a lap takes 4.268. The sixth reach then comes
    // after 3.75 + 4.268 = 8.018 units, within the 10 that 300 frames allow.
    ASSERT_GE(reaches.size(), 6u);
    for (std::size_t i = 0; i < reaches.size(); ++i) EXPECT_EQ(reaches[i].index, static_cast<int>(i % 3));
    EXPECT_TRUE(walker->isWalking());
}

// ---- call-backs that take the walker over ----

TEST_F(WalkerTest, ACallBackStoppingTheWalkerSkipsNoOtherCallBackOfThatWaypoint) {
    int after = 0;
    // This listener is added before the counter and the recorder of listen(), and both must still
    // run after it has stopped the walk. P2 is then not reached, though 200 frames would be enough
    // for it.
    walker->addListener(1, [&] { walker->stop(); });
    walker->addListener(1, [&] { ++after; });
    listen();
    walker->start();
    frames(200);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(reaches, (Reaches{{0, 38}, {1, 75}}));
    EXPECT_EQ(probe->calls.size(), 1u);  // the bound call of waypoint 1 too
    EXPECT_VEC_NEAR(here(), at("Bus/LoadingPath/P1"));
}

TEST_F(WalkerTest, ACallBackMayGiveANewPathMidWalk) {
    bool switched = false;
    walker->addListener(0, [&] {
        // Reaching Door, waypoint 0 of the new path, runs this listener again; the guard keeps it
        // from setting the path a second time there.
        if (switched) return;
        switched = true;
        walker->setPath(unloading);  // walking on: toward Door, then Kerb
    });
    listen();
    walker->start();
    frames(400);
    // From P0 (0,0,1.25) to Door (2,0,0) is 2.358 units: 70.8 frames after 38.
    EXPECT_EQ(reaches, (Reaches{{0, 38}, {0, 109}, {1, 169}}));
    EXPECT_EQ(walker->path(), unloading);
    EXPECT_FALSE(walker->isWalking());
    EXPECT_VEC_NEAR(here(), at("Bus/Kerb"));
    // Call-backs belong to waypoint numbers, whatever the path.
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Reached(1)@169"}));
}

TEST_F(WalkerTest, ACallBackAtTheEndMayStartTheNextWalk) {
    walker->addListener(2, [&] {
        EXPECT_FALSE(walker->isWalking());  // the walk has ended when the end's call-backs run
        // The unloading path has only waypoints 0 and 1, so this listener for 2 cannot run again
        // and chain walk after walk. Three reaches on the first path and two on this one make the
        // five expected.
        walker->setPath(unloading);
        walker->setSpeed(1.7f);
        walker->start();
    });
    listen();
    walker->start();
    frames(600);
    ASSERT_EQ(reaches.size(), 5u);
    EXPECT_EQ(reaches[3].index, 0);
    EXPECT_EQ(reaches[4].index, 1);
    EXPECT_VEC_NEAR(here(), at("Bus/Kerb"));
    EXPECT_FALSE(walker->isWalking());
}

TEST_F(WalkerTest, ACallBackMayDisableTheWalker) {
    walker->addListener(0, [&] { walker->setEnabled(false); });
    listen();
    walker->start();
    frames(68);
    EXPECT_EQ(reaches, (Reaches{{0, 38}}));
    EXPECT_VEC_NEAR(here(), at("Bus/LoadingPath/P0"));
    walker->setEnabled(true);  // the rest of frame 38 was not walked: P1 is 37.5 frames on
    frames(100);
    // 68 + 37.5 rounds up to 106 for P1; the half frame left over there goes into the way to P2,
    // so 68 + 75 = 143.
    EXPECT_EQ(reaches, (Reaches{{0, 38}, {1, 106}, {2, 143}}));
}

// ---- faults ----

TEST_F(WalkerTest, BadUseIsLoggedAndHarmless) {
    GameObject* lone = engine().createObject("Lone");
    auto* w = lone->addComponent<SplineWalker>();
    w->start();
    EXPECT_FALSE(w->isWalking());
    EXPECT_TRUE(Log::contains("SplineWalker 'Lone': start: it has no path; not started", LogLevel::Error));

    auto* empty = engine().createObject("Empty")->addComponent<WalkPath>();
    w->setPath(empty);
    w->start();
    EXPECT_FALSE(w->isWalking());
    EXPECT_TRUE(Log::contains("start: its path has no waypoints", LogLevel::Error));

    // Refused values change nothing: the speed stays at the 1.5 it had, and addListener answers 0
    // for an index it does not take.
    w->setSpeed(-1);
    EXPECT_EQ(w->speed(), 1.5f);
    EXPECT_TRUE(Log::contains("setSpeed: -1 is not a speed", LogLevel::Error));
    EXPECT_EQ(w->addListener(-1, [] {}), 0);
    EXPECT_TRUE(Log::contains("waypoint -1 can never be reached", LogLevel::Error));

    // A listed waypoint destroyed under a walking passenger ends the walk.
    listen();
    walker->setPath(unloading);
    walker->start();
    frames(20);
    destroy(engine().findByPath("Bus/Door"));
    // The walker still takes one step after the destroy call and ends the walk on the next, which
    // is why it stands at 21/30 = 0.7 below.
    frames(2);
    EXPECT_FALSE(walker->isWalking());
    EXPECT_TRUE(Log::contains("SplineWalker 'Passenger': waypoint 0 of its path no longer exists; walk stopped",
                              LogLevel::Error));
    EXPECT_TRUE(reaches.empty());

    // A path made of children that loses one simply gets shorter. From
    // (0.7, 0, 0): 1.433 units to P0, then 1.768 on to P2.
    EXPECT_VEC_NEAR(here(), (Vec3{0.7f, 0, 0}));
    walker->setPath(loading);
    walker->start();
    // Index 1 now means P2. 22 frames have passed: 1.433 units take 43 more, giving 65, and 3.201
    // units in all take 96.03, rounded up to 97, giving 119.
    destroy(engine().findByPath("Bus/LoadingPath/P1"));
    frames(200);
    EXPECT_EQ(loading->count(), 2);
    EXPECT_EQ(reaches, (Reaches{{0, 65}, {1, 119}}));
    EXPECT_VEC_NEAR(here(), at("Bus/LoadingPath/P2"));
}

TEST_F(WalkerTest, BadWalkerDataStopsTheLoad) {
    struct Case { const char* fields; const char* message; };
    const Case cases[] = {
        {R"("speed": -3)", "field 'speed': must be at least 0, got -3"},
        {R"("events": [{"waypoint": -2}])", "field 'events[0].waypoint': must be at least 0, got -2"},
    };
    for (const Case& c : cases) {
        const Json doc = Json::parse(cat(R"({"objects": [{"name": "W", "components": [{"type": "SplineWalker", )", c.fields, "}]}]}"));
        std::string err;
        EXPECT_EQ(engine().loadSceneFromJson(doc, "bad_walker", LoadSceneMode::Additive, err), nullptr) << c.fields;
        // The error has to lead to the exact spot: object, component and field, down to the index
        // within the events array.
        EXPECT_NE(err.find(cat("object 'W': component 'SplineWalker': ", c.message)), std::string::npos) << err;
    }
}

TEST_F(WalkerTest, ACopyKeepsItsDataAndBoundCallsButNotTheWalk) {
    walker->addListener(1, [] { ADD_FAILURE() << "code listeners stay with the original"; });
    walker->start();
    frames(10);
    GameObject* copy = instantiate(*passenger);
    auto* w = copy->getComponent<SplineWalker>();
    EXPECT_FALSE(w->isWalking());
    EXPECT_EQ(w->path(), loading);
    EXPECT_EQ(w->speed(), 2.0f);
    // The original stops after 10 frames, long before its waypoint 1 at 75, so a call of the
    // failing listener could only come from the copy.
    walker->stop();
    w->start();
    frames(200);
    EXPECT_EQ(copy->getComponent<WalkerProbe>()->calls.size(), 1u);  // bound to the copy's own probe
    EXPECT_TRUE(probe->calls.empty());
}

}  // namespace cb::test
