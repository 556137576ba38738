// The bus's zone reactions, its dwells, doors and warning light, the reset,
// and what a pause must not leave blocked.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/core/player_prefs.h"
#include "engine/core/resources.h"
#include "engine/physics/rigidbody.h"
#include "game/audio/SoundManager.h"
#include "game/core/Data_Container.h"
#include "packages/vehicle/vehicle_controller.h"
#include "tests/game/play/game_flow_fixture.h"

namespace cb::test {

// Calls the bus's trigger handlers by hand: a test gets a zone collider, passes it to
// OnTriggerEnter or OnTriggerExit and steps frames, so the bus never has to be steered into a
// zone. SetUp first takes a run past StartGame; effects are then read from the game manager's
// widgets and timers, the bus's flags and the animators. Dwells are checked to the exact frame, at
// 60 frames a second, while timed sequences are sampled close to their deadlines. The door-leaf
// test uses the plain game fixture instead and loads each bus by itself.
class BusZonesTest : public GameFlowTest {
protected:
    void SetUp() override {
        GameFlowTest::SetUp();
        startRun(0, 0);
        seconds(6);
        gm().StartGame();
    }
    Image& bar() { return *gm().parkingFillBar; }
    // Steps before it checks, so the result is at least 1 even when the condition already holds.
    // The default limit of 600 frames is 10 seconds; running out gives -1, which matches no
    // expected count.
    int framesUntil(const std::function<bool()>& cond, int limit = 600) {
        for (int n = 1; n <= limit; ++n) {
            frames(1);
            if (cond()) return n;
        }
        return -1;
    }
};

TEST_F(BusZonesTest, DwellsTakeTheirFramesAndOnlyOneRunsAtATime) {
    Collider& parking = zone("ParkingPoint");
    bus().OnTriggerEnter(parking);
    EXPECT_TRUE(bar().gameObject()->activeSelf());
    bus().OnTriggerEnter(zone("PickPoint", "Other"));  // another dwell is running: nothing starts
    // No frame ran between the two entries, so the count starts at the parking entry. Exactly 100
    // also shows that the second zone neither restarted nor delayed the dwell.
    EXPECT_EQ(framesUntil([&] { return bus().isParked; }), 100);
    EXPECT_FALSE(bus().dwellRunning());
    bus().OnTriggerExit(parking);  // leaving resets and hides the bar
    EXPECT_FLOAT_EQ(bar().fillAmount, 0.0f);
    EXPECT_FALSE(bar().gameObject()->activeSelf());

    bus().isParked = false;
    bus().OnTriggerEnter(zone("BusPoint", "Stop"));
    // An exact 20 requires the door button to stay hidden for the first 19 frames, so its starting
    // state is checked too.
    EXPECT_EQ(framesUntil([&] { return gm().doorButton->activeSelf(); }), 20);
}

TEST_F(BusZonesTest, LeavingAParkingZoneHalfWayStartsOverNextTime) {
    Collider& parking = zone("ParkingPoint");
    bus().OnTriggerEnter(parking);
    frames(40);
    bus().OnTriggerExit(parking);
    EXPECT_FALSE(bus().dwellRunning());
    EXPECT_FLOAT_EQ(bar().fillAmount, 0.0f);
    bus().OnTriggerEnter(parking);
    // 40 of the 100 frames had already run. Had that progress been kept, the second visit would
    // park after 60.
    EXPECT_EQ(framesUntil([&] { return bus().isParked; }), 100);
}

TEST_F(BusZonesTest, ABusStopDwellRunsToItsEndEvenAfterTheBusLeaves) {
    Collider& stop = zone("BusPoint");
    bus().OnTriggerEnter(stop);
    frames(5);
    bus().OnTriggerExit(stop);
    // 5 frames inside and 15 after the exit make the full 20, so leaving neither cancels nor
    // restarts this dwell, unlike a parking one.
    EXPECT_EQ(framesUntil([&] { return gm().doorButton->activeSelf(); }), 15);
}

TEST_F(BusZonesTest, TurnHintsSpeakOnceInThreeSeconds) {
    const auto& played = AudioSystem::of(engine()).silent()->played();
    // Sounds may have been played during SetUp, so later counts are relative to this one.
    const std::size_t before = played.size();
    bus().OnTriggerEnter(zone("turnleft"));
    seconds(1);
    bus().OnTriggerEnter(zone("turnright", "Right"));
    EXPECT_EQ(played.size(), before + 1);
    // This is 3.05 s after the first hint but only 2.05 s after the refused one. A refused hint
    // must not extend the block, or it would last until 4 s.
    seconds(2.05f);
    EXPECT_FALSE(bus().navigationSoundBlocked());  // cleared 3 s after the first
    bus().OnTriggerEnter(zone("stayforward", "Forward"));
    EXPECT_EQ(played.size(), before + 2);
}

TEST_F(BusZonesTest, ACoinPaysAHundredOnceAndStaysHidden) {
    // The balance is written to the preferences after the run has begun, so the payment has to
    // build on the stored value: 5 + 100 = 105.
    PlayerPrefs::setInt("Coins", 5);
    Collider& coin = zone("Coins");
    bus().OnTriggerEnter(coin);
    EXPECT_EQ(Data_Container::Instance()->Coins(), 105);
    EXPECT_EQ(text("Canvas/GameplayPanel/CoinsText")->text, "105");
    EXPECT_FALSE(coin.gameObject()->activeSelf());
    PlayerPrefs::setInt("Coins", 2147483600);  // 47 short of the int limit
    // The first coin is hidden by now, so another zone is used. Adding 100 would pass the int
    // limit by 53; the total must stop at the limit instead of wrapping round.
    bus().OnTriggerEnter(zone("Coins", "Coin2"));
    EXPECT_EQ(text("Canvas/GameplayPanel/CoinsText")->text, "2147483647");
}

TEST_F(BusZonesTest, WaterFailsTheRunOnce) {
    bus().OnTriggerEnter(zone("Water"));
    bus().OnTriggerEnter(zone("Water", "More water"));
    // The message is there as soon as the handler has returned, with no frame in between; the
    // game-over flag is read 3.1 s later.
    EXPECT_EQ(text("Canvas/FailText")->text, "You Can't Drive Bus in Water");
    seconds(3.1f);
    EXPECT_TRUE(gm().isGameOver);
    EXPECT_EQ(Log::count("LevelNo0"), 0u);  // events go to analytics, not the log
}

TEST_F(BusZonesTest, AreaZonesShowTheirFirstChildWhileTheBusIsInside) {
    Collider& area = zone("AreaTrigger");
    GameObject* child = engine().createObject("content", area.transform());
    child->setActive(false);
    bus().OnTriggerEnter(area);
    EXPECT_TRUE(child->activeSelf());
    bus().OnTriggerExit(area);
    EXPECT_FALSE(child->activeSelf());
    // Nothing is asserted afterwards: the call only has to return normally for a zone with no
    // child to show.
    bus().OnTriggerEnter(zone("AreaTrigger", "Empty"));  // no children: ignored
}

TEST_F(BusZonesTest, TheTollPlazaHoldsTheBusTwoSecondsThenRaisesTheBarrier) {
    Collider& toll = zone("toolplaza");
    auto* barrier = toll.gameObject()->addComponent<Animator>();
    AnimatorController c;
    // The barrier gets two named states and starts in "down", so reaching "up" below can only come
    // from the toll sequence.
    c.defaultState = "down";
    c.states.resize(2);
    c.states[0].name = "down";
    c.states[1].name = "up";
    barrier->setController(c);
    auto* v = gm().vehicleObj->getComponent<VehicleController>();
    bus().OnTriggerEnter(toll);
    EXPECT_FLOAT_EQ(v->handbrakeInput(), 1.0f);
    seconds(2.05f);
    EXPECT_FLOAT_EQ(v->handbrakeInput(), 0.0f);
    EXPECT_EQ(barrier->currentState(), "up");
    // 17.05 s after the entry the whole sequence is over: the barrier is down again and the plaza
    // flag cleared.
    seconds(15);
    EXPECT_EQ(barrier->currentState(), "down");
    EXPECT_FALSE(bus().inTollPlaza());
}

TEST_F(BusZonesTest, APauseLeavesNoSequenceBlocked) {
    Collider& toll = zone("toolplaza");
    Collider& bonus = zone("timer", "Bonus");
    auto* v = gm().vehicleObj->getComponent<VehicleController>();
    bus().OnTriggerEnter(toll);
    bus().OnTriggerEnter(bonus);
    bus().OnTriggerEnter(zone("turnleft", "Hint"));
    frames(10);
    gm().Pause();
    frames(10);
    gm().Resume();
    // No frame runs between Resume and these checks, and at most 20 frames have passed since the
    // entries. The 2 s toll stop and the 3 s hint block can't have run out by themselves, so
    // pausing or resuming has to release them.
    EXPECT_FLOAT_EQ(v->handbrakeInput(), 0.0f);
    EXPECT_FALSE(bus().inTollPlaza());
    EXPECT_FALSE(bus().navigationSoundBlocked());
    EXPECT_FALSE(bonus.gameObject()->activeSelf());  // its hidden time runs on (below)
    EXPECT_EQ(gm().timerText->color, Color::white());
}

// Pause-resume must not re-arm a taken bonus: the zone keeps the rest of its
// 8.5 s of game time, however often the game is paused.
TEST_F(BusZonesTest, ATakenTimeBonusStaysHiddenThroughPauses) {
    gm().timeLeft = 10;
    Collider& bonus = zone("timer");
    bus().OnTriggerEnter(bonus);
    seconds(1);
    for (int i = 0; i < 3; ++i) {
        gm().Pause();
        // One such pause is longer than the whole 8.5 s, so a wait that counted paused time would
        // bring the zone back at once.
        seconds(20);  // paused: no game time passes
        gm().Resume();
        EXPECT_FALSE(bonus.gameObject()->activeSelf()) << "pause " << i;
        seconds(2);
    }
    // Still 10 + 30: no resume paid the bonus a second time, which would give 70.
    EXPECT_EQ(gm().timeLeft, 40);
    seconds(0.4f);  // 7.4 s of game time since the bonus was taken
    EXPECT_FALSE(bonus.gameObject()->activeSelf());
    // 8.6 s of game time in all, but only 3.6 s since the last resume, so a wait restarted by each
    // resume would fail here.
    seconds(1.2f);
    EXPECT_TRUE(bonus.gameObject()->activeSelf());
    bus().OnTriggerEnter(bonus);  // back: it pays again, and hides again
    EXPECT_EQ(gm().timeLeft, 70);
    EXPECT_FALSE(bonus.gameObject()->activeSelf());
}

TEST_F(BusZonesTest, ATimeBonusAddsThirtySecondsAndComesBackAfterEightAndAHalf) {
    gm().timeLeft = 10;
    Collider& bonus = zone("timer");
    bus().OnTriggerEnter(bonus);
    EXPECT_EQ(gm().timeLeft, 40);
    EXPECT_TRUE(gm().timer->activeSelf());
    // The samples fall 0.55, 2.55 and 8.55 s after the entry, the last just past the 8.5 s return.
    seconds(0.55f);
    EXPECT_EQ(gm().timerText->color, Color::green());
    EXPECT_FALSE(gm().timer->activeSelf());
    seconds(2);
    EXPECT_EQ(gm().timerText->color, Color::white());
    EXPECT_FALSE(bonus.gameObject()->activeSelf());
    seconds(6);
    EXPECT_TRUE(bonus.gameObject()->activeSelf());
}

TEST_F(BusZonesTest, DoorsFollowTheRequestTableAndTheSecondDoorItsFlag) {
    auto* d1 = bus().door1->getComponent<Animator>();
    auto* d2 = bus().door2->getComponent<Animator>();
    // Opening and closing requested together must fire neither trigger.
    bus().isDoorOpen = bus().isDoorClose = true;
    bus()._mDoorControllers();
    EXPECT_EQ(d1->triggerCount("open") + d1->triggerCount("close"), 0);
    bus().isDoorClose = false;
    bus().Is2ndDoor = false;
    bus()._mDoorControllers();
    EXPECT_EQ(d1->triggerCount("open"), 1);
    EXPECT_EQ(d2->triggerCount("open"), 0);
    // The key closes the door's animation but leaves the request flag as it was, so isDoorOpen is
    // still true below.
    engine().input().queueKeyPress(Key::G);  // shortcuts act on the animations only
    frames(1);
    EXPECT_EQ(d1->triggerCount("close"), 1);
    EXPECT_TRUE(bus().isDoorOpen);
}

// On every bus the door request moves the leaves: out from the body and
// along it, clear of the doorway within the 2 s before the first boarding
// passenger sets off, and shut where they were built on the close request.
TEST_F(GameFlowTest, EveryBusSlidesItsDoorLeavesOpenAndShut) {
    for (int n = 1; n <= 5; ++n) {
        const std::string name = cat("Players/Bus", n);
        GameObject* root = instantiate(*Resources::load(name));
        auto* car = root->getComponent<M_CarController>();
        std::vector<Transform*> leaves{car->door1->transform()};
        if (car->Is2ndDoor) leaves.push_back(car->door2->transform());
        std::vector<Vec3> shut;
        // Local positions are kept, so movement of the bus itself doesn't count as movement of a
        // door.
        for (Transform* leaf : leaves) shut.push_back(leaf->localPosition());

        car->isDoorOpen = true;
        car->isDoorClose = false;
        car->_mDoorControllers();
        frames(6);  // 0.1 s: on its way out
        for (std::size_t i = 0; i < leaves.size(); ++i)
            EXPECT_GT(leaves[i]->localPosition().x, shut[i].x + 0.02f) << name << " door " << i + 1;
        seconds(1.5f);
        for (std::size_t i = 0; i < leaves.size(); ++i) {
            const Vec3 open = leaves[i]->localPosition();
            EXPECT_GT(open.x, shut[i].x + 0.1f) << name << " door " << i + 1 << ": stands clear of the windows";
            // The absolute value lets a leaf slide towards either end of the bus.
            EXPECT_GT(std::abs(open.z - shut[i].z), 1.0f) << name << " door " << i + 1 << ": slid off the doorway";
            EXPECT_EQ(open.y, shut[i].y);
        }

        car->isDoorOpen = false;
        car->isDoorClose = true;
        car->_mDoorControllers();
        seconds(1.5f);
        for (std::size_t i = 0; i < leaves.size(); ++i) {
            // Compared exactly: a leaf that stopped a little off its built position would fail.
            EXPECT_EQ(leaves[i]->localPosition(), shut[i]) << name << " door " << i + 1;
            EXPECT_EQ(leaves[i]->getComponent<Animator>()->currentState(), "Closed");
        }
        destroy(root);
        frames(1);
    }
}

TEST_F(BusZonesTest, ResetWorksAtMostOnceInThreeSeconds) {
    auto* body = gm().vehicleObj->getComponent<Rigidbody>();
    // resetTime is the moment before which ResetCar does nothing, so the first call must leave the
    // bus rolling.
    gm().resetTime = Time::time() + 3;  // as if a reset had just happened
    body->setVelocity({0, 0, 5});
    gm().ResetCar();
    frames(1);
    EXPECT_GT(glm::length(body->velocity()), 1.0f);
    seconds(3);
    // The speed is set afresh because the bus has had 3 s to slow down by itself; only the reset
    // can then explain the zero read straight after it.
    body->setVelocity({0, 0, 5});
    gm().ResetCar();
    EXPECT_NEAR(glm::length(body->velocity()), 0.0f, 1e-3);
}

TEST_F(BusZonesTest, TheWarningLightBlinksWithTheBeep) {
    const float period = SoundManager::instance->ReverseBeep->length();
    bus().LightBlinking();
    EXPECT_TRUE(bus().blinkingLight->activeSelf());
    // The light is sampled 0.05 s after one and two clip lengths, so it must switch once per beep:
    // on, off, on.
    seconds(period + 0.05f);
    EXPECT_FALSE(bus().blinkingLight->activeSelf());
    seconds(period);
    EXPECT_TRUE(bus().blinkingLight->activeSelf());
}

}  // namespace cb::test
