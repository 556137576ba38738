/*
 * Runs Animator components inside a real engine, frame by frame, and checks their state,
 * parameters, events, clips, hand goals and controller checks. Objects come from a scene file or
 * from controllers built in code, and a probe on the object records event calls as name@frame. One
 * frame is 1/60 s, so the expected times and frame numbers are sums of such steps. A state that is
 * played, or is the starting one, advances in the next frame. A state entered by a transition
 * spends that frame at time 0, so its numbers come out one frame later.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/anim/animator.h"
#include "engine/core/json_values.h"
#include "engine/core/log.h"
#include "tests/engine/anim/anim_probe.h"
#include "tests/support/engine_fixture.h"

namespace cb::test {

// The three pointers stay null until loadDoorScene has run. Tests that build their own controller
// use make instead and leave them alone.
class AnimatorTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Has to come before a scene is loaded, since the door scene holds probe components that
        // must be known by then.
        registerAnimTestComponents();
    }
    // tests/data/scenes/anim_door.json: a door (triggers, timed events), a
    // passenger (float/bool/int parameters, looping walk) and a button bound
    // to both.
    void loadDoorScene() {
        // The ASSERT macros return from the function they stand in, which is why this helper
        // returns void and fills members instead of handing back a result.
        std::ifstream in(repoPath("tests/data/scenes/anim_door.json"));
        ASSERT_TRUE(in) << "fixture missing";
        std::string err;
        ASSERT_TRUE(engine().loadSceneFromJson(Json::parse(in), "anim_door", LoadSceneMode::Single, err)) << err;
        door = animatorOf("Door");
        passenger = animatorOf("Passenger");
        doorProbe = engine().findByPath("Door")->getComponent<AnimEventProbe>();
    }
    // The path must name an object in the loaded scene, because the result of the lookup is used
    // without a null test.
    Animator* animatorOf(const std::string& path) { return engine().findByPath(path)->getComponent<Animator>(); }
    // An object with an animator on `controller` and an event probe.
    Animator* make(const std::string& name, const AnimatorController& controller) {
        GameObject* go = engine().createObject(name);
        auto* a = go->addComponent<Animator>();
        go->addComponent<AnimEventProbe>();
        // The controller comes last, when the probe is already on the object. Its starting state
        // is current from here on, without a call to play.
        a->setController(controller);
        return a;
    }
    // Returns the probe's own list by reference, so a test can clear it between two phases. The
    // object must carry a probe, as those from make do.
    std::vector<std::string>& callsOf(Animator* a) { return a->getComponent<AnimEventProbe>()->calls; }

    Animator* door = nullptr;
    Animator* passenger = nullptr;
    AnimEventProbe* doorProbe = nullptr;
};

using Strings = std::vector<std::string>;

TEST_F(AnimatorTest, PlayedStateAdvancesWithScaledTimeOnlyWhileEnabled) {
    loadDoorScene();
    EXPECT_EQ(door->currentState(), "Closed");  // the default state
    EXPECT_EQ(passenger->currentState(), "Idle");  // no default named: the first
    ASSERT_TRUE(door->play("OpenIdle"));
    EXPECT_EQ(door->currentState(), "OpenIdle");
    EXPECT_EQ(door->timeInState(), 0.0);
    // The state was played before these frames, so all 30 count: 30 / 60 = 0.5 s.
    frames(30);
    EXPECT_NEAR(door->timeInState(), 0.5, 1e-6);
    EXPECT_NEAR(door->normalizedTime(), 0.5f, 1e-6f);

    // Frames still run at scale 0, but they add no scaled time.
    Time::setTimeScale(0);
    frames(10);
    EXPECT_NEAR(door->timeInState(), 0.5, 1e-6);
    // Back to normal speed, so that in the next part only the disabled flag can hold the time
    // still.
    Time::setTimeScale(1);

    door->setEnabled(false);
    frames(30);
    EXPECT_NEAR(door->timeInState(), 0.5, 1e-6);
    ASSERT_TRUE(door->play("OpenIdle"));  // kept while disabled: starts over
    door->setEnabled(true);
    // 15 / 60 = 0.25 s from the restart. Had the second play kept the old time, this would read
    // 0.75.
    frames(15);
    EXPECT_NEAR(door->timeInState(), 0.25, 1e-6);
    // Playing the state that is already current counts as another play and gets its own history
    // entry.
    EXPECT_EQ(door->playCount("OpenIdle"), 2);
    EXPECT_EQ(door->historyText(), "play OpenIdle; play OpenIdle");

    door->unscaledTime = true;  // a pause-menu animation keeps moving
    Time::setTimeScale(0);
    // 0.25 + 6 / 60 = 0.35 s, although the time scale is 0.
    frames(6);
    EXPECT_NEAR(door->timeInState(), 0.35, 1e-6);
}

TEST_F(AnimatorTest, NamesNotInTheControllerAreLoggedOnceAndChangeNothing) {
    loadDoorScene();
    EXPECT_FALSE(door->play("Opn"));
    // The same wrong name again: it is refused again, but the count below must stay at one log
    // entry.
    EXPECT_FALSE(door->play("Opn"));
    door->setTrigger("opne");
    door->setFloat("Speed", 2);  // the door has no Speed
    // Gives the state machine a chance to act on the refused calls before the state is checked.
    frames(2);
    EXPECT_EQ(door->currentState(), "Closed");
    // A refused trigger is not remembered as the last one, and nothing refused enters the history.
    EXPECT_EQ(door->lastTrigger(), "");
    EXPECT_EQ(door->historyText(), "");
    EXPECT_FALSE(door->hasState("Opn"));
    EXPECT_FALSE(door->hasParameter("Speed"));
    EXPECT_EQ(Log::count("Animator 'Door': there is no state 'Opn' in the controller", LogLevel::Error), 1u);
    EXPECT_TRUE(Log::contains("setTrigger: there is no parameter 'opne'", LogLevel::Error));
    EXPECT_TRUE(Log::contains("setFloat: there is no parameter 'Speed'", LogLevel::Error));
}

TEST_F(AnimatorTest, ParametersKeepTheirTypeAndTheHistoryKeepsChanges) {
    loadDoorScene();
    Animator* a = passenger;
    EXPECT_EQ(a->getFloat("Speed"), 0.0f);
    EXPECT_TRUE(a->getBool("idle"));
    // These three values come from the scene's controller, before the test has set anything.
    EXPECT_EQ(a->getInteger("AnimeNum"), 2);

    a->setInteger("AnimeNum", 6);
    a->setBool("idle", false);
    a->setFloat("Speed", 0.05f);
    a->setFloat("Speed", 0.05f);  // no change: not another entry
    EXPECT_EQ(a->getInteger("AnimeNum"), 6);
    EXPECT_FALSE(a->getBool("idle"));
    EXPECT_EQ(a->getFloat("Speed"), 0.05f);
    // Entries stand in the order of the changes. Four calls made three entries, because the
    // repeated Speed changed nothing.
    EXPECT_EQ(a->historyText(), "int AnimeNum=6; bool idle=false; float Speed=0.05");

    struct Case { std::function<void()> call; const char* logged; };
    // The first three calls name a parameter that exists but has another type. The last has the
    // right type and is refused for its value alone.
    const Case wrong[] = {
        {[&] { a->setBool("Speed", true); }, "setBool: parameter 'Speed' is of type Float, not Bool"},
        {[&] { a->setFloat("AnimeNum", 1); }, "setFloat: parameter 'AnimeNum' is of type Int, not Float"},
        {[&] { a->setTrigger("idle"); }, "setTrigger: parameter 'idle' is of type Bool, not Trigger"},
        {[&] { a->setFloat("Speed", std::nanf("")); }, "'Speed' was given a value that is not a number"},
    };
    for (const Case& c : wrong) {
        c.call();
        EXPECT_TRUE(Log::contains(c.logged, LogLevel::Error)) << c.logged;
    }
    // The refused calls must leave values and history as they were, so the history still has the
    // three entries from above.
    EXPECT_EQ(a->getFloat("Speed"), 0.05f);
    EXPECT_EQ(a->getInteger("AnimeNum"), 6);
    EXPECT_FALSE(a->getBool("idle"));
    EXPECT_EQ(a->history().size(), 3u);
}

TEST_F(AnimatorTest, TriggersTakeTransitionsAndAreUsedUp) {
    loadDoorScene();
    door->setTrigger("open");
    EXPECT_TRUE(door->isTriggerSet("open"));
    EXPECT_EQ(door->lastTrigger(), "open");
    // Setting a trigger only marks it. The transition is taken in the next frame, which also uses
    // the trigger up.
    frames(1);
    EXPECT_EQ(door->currentState(), "Open");
    EXPECT_FALSE(door->isTriggerSet("open"));

    door->setTrigger("close");  // nothing leaves Open on "close": it waits
    // Open was entered at time 0 in the frame before, so 29 more frames bring it to 29 / 60, about
    // 0.483 s, just short of its end.
    frames(29);
    EXPECT_EQ(door->currentState(), "Open");
    EXPECT_TRUE(door->isTriggerSet("close"));
    frames(1);  // Open (0.5 s) has played to its end
    EXPECT_EQ(door->currentState(), "OpenIdle");
    // The waiting trigger is taken only now. Reaching OpenIdle and leaving it again take two
    // frames, though "close" was set long before.
    frames(1);
    EXPECT_EQ(door->currentState(), "Closed");
    EXPECT_FALSE(door->isTriggerSet("close"));

    door->setTrigger("open");
    // Set and reset with no frame between them, so the state machine does not get to see the
    // trigger.
    door->resetTrigger("open");
    frames(2);
    EXPECT_EQ(door->currentState(), "Closed");
    // Counts the calls to setTrigger, not the transitions taken: the second "open" was reset and
    // still counts.
    EXPECT_EQ(door->triggerCount("open"), 2);
    EXPECT_EQ(door->triggerCount("close"), 1);
    EXPECT_EQ(door->historyText(),
              "trigger open; transition Open; trigger close; transition OpenIdle; transition Closed; "
              "trigger open; reset open");
}

TEST_F(AnimatorTest, FloatConditionsSwitchStates) {
    loadDoorScene();
    passenger->setFloat("Speed", 1.5f);
    frames(1);
    EXPECT_EQ(passenger->currentState(), "Walk");
    frames(5);
    EXPECT_EQ(passenger->currentState(), "Walk");  // no restart while the condition holds
    // Walk was entered at time 0 and has advanced five frames since. Entering it again while Speed
    // stays at 1.5 would have put the time back.
    EXPECT_NEAR(passenger->timeInState(), 5.0 / 60, 1e-6);
    passenger->setFloat("Speed", 0);
    frames(1);
    EXPECT_EQ(passenger->currentState(), "Idle");
}

// tests/data/scenes/anim_clips.json: a sliding door leaf (out, then back along
// the body, and in again) and a flap that turns about y on a loop. Keys have
// zero tangents, so halfway between two keys is halfway between their values.
TEST_F(AnimatorTest, AClipMovesTheObjectAtItsStatesTime) {
    std::ifstream in(repoPath("tests/data/scenes/anim_clips.json"));
    ASSERT_TRUE(in) << "fixture missing";
    std::string err;
    ASSERT_TRUE(engine().loadSceneFromJson(Json::parse(in), "anim_clips", LoadSceneMode::Single, err)) << err;
    Animator* leaf = animatorOf("Leaf");
    Transform* t = leaf->transform();
    // x and z allow for rounding, but y must be exactly 1.4, since the leaf moves in x and z only.
    auto at = [&](float x, float z) {
        const Vec3 p = t->localPosition();
        return std::abs(p.x - x) < 1e-4f && std::abs(p.z - z) < 1e-4f && p.y == 1.4f;
    };
    // Without a trigger the leaf has to stay at its closed place.
    frames(10);
    EXPECT_TRUE(at(1.26f, 4.6f));

    leaf->setTrigger("open");
    // Frame by frame after the trigger: the state it is in and where the leaf is.
    struct Step { int frames; const char* state; float x, z; };
    // The frames count from the row before: row three is 1 + 9 + 21 = 31 frames after the trigger,
    // and the entering frame adds no time, so 30 / 60 = 0.5 s. The odd z in row two fits a slide
    // from 0.1 s to 0.9 s: 0.05 / 0.8 = 0.0625 of its time covers 3 * 0.0625^2 - 2 * 0.0625^3 =
    // 0.01123 of the 1.1 from 4.6 to 3.5.
    const Step opening[] = {
        {1, "Opening", 1.26f, 4.6f},            // entered: the clip's time 0
        {9, "Opening", 1.32f, 4.5876465f},      // 0.15 s: halfway out, just starting to slide
        {21, "Opening", 1.38f, 4.05f},          // 0.5 s: out, halfway along
        {24, "Open", 1.38f, 3.5f},              // 0.9 s: the end of Opening
        {60, "Open", 1.38f, 3.5f},
    };
    for (const Step& s : opening) {
        frames(s.frames);
        EXPECT_EQ(leaf->currentState(), s.state) << s.frames;
        EXPECT_TRUE(at(s.x, s.z)) << s.state << " " << t->localPosition().x << ", " << t->localPosition().z;
    }
    leaf->setTrigger("close");
    // The way out mirrored over 0.9 s: at 0.75 s the leaf is where it was at 0.9 - 0.75 = 0.15 s
    // of Opening, so the same odd z appears again.
    const Step closing[] = {
        {1, "Closing", 1.38f, 3.5f},
        {24, "Closing", 1.38f, 4.05f},          // 0.4 s: halfway back, still out
        {21, "Closing", 1.32f, 4.5876465f},     // 0.75 s: halfway in
        {9, "Closed", 1.26f, 4.6f},
    };
    for (const Step& s : closing) {
        frames(s.frames);
        EXPECT_EQ(leaf->currentState(), s.state) << s.frames;
        EXPECT_TRUE(at(s.x, s.z)) << s.state << " " << t->localPosition().x << ", " << t->localPosition().z;
    }
    EXPECT_EQ(t->localRotation(), (Quat{1, 0, 0, 0}));  // a clip without rotation channels leaves it

    // Played: it advances in that frame, wraps with the loop and keeps the
    // angles it has no channel for.
    Animator* flap = animatorOf("Flap");
    flap->play("Swing");
    frames(75);  // 1.25 s: a quarter into the second loop
    const Vec3 e = flap->transform()->localEulerAngles();
    EXPECT_NEAR(e.x, 10, 1e-3);
    // A quarter of the way between two keys with zero tangents, the curve has covered 3 * 0.25^2 -
    // 2 * 0.25^3 = 0.15625 of the change, and 0.15625 * 90 degrees = 14.0625.
    EXPECT_NEAR(e.y, 14.0625, 1e-3);
    EXPECT_NEAR(e.z, 0, 1e-3);
    flap->play("Still");  // a state without a clip leaves the object where it is
    frames(10);
    EXPECT_LT(angleBetween(flap->transform()->localRotation(), eulerDegrees({10, 14.0625f, 0})), 1e-3f);
}

TEST_F(AnimatorTest, EventsCallTheBehavioursOfTheObjectOnceAtTheirTime) {
    loadDoorScene();
    door->setTrigger("open");
    frames(40);
    // Open is entered in frame 1 and first advances in frame 2: its time after
    // frame k is (k - 1) / 60.
    EXPECT_EQ(doorProbe->calls, (Strings{"Opening@2", "Count(3)@16", "Opened@31"}));
    // A second behaviour on the same object offers the same function and gets the call too, once.
    EXPECT_EQ(engine().findByPath("Door")->getComponent<AnimSecondProbe>()->opened, 1);
    EXPECT_TRUE(callsOf(passenger).empty());  // other objects are not called

    // Walk loops every 0.5 s with a step at 0.25 s: entered in frame 41.
    passenger->setFloat("Speed", 1);
    frames(80);
    // Time in Walk after frame f is (f - 41) / 60, so 0.25 s falls on frame 56 and then on every
    // 30th frame. The next would be 146, past the 120 frames run so far.
    EXPECT_EQ(callsOf(passenger), (Strings{"Step@56", "Step@86", "Step@116"}));
}

TEST_F(AnimatorTest, EventArgumentsAndMissingReceivers) {
    AnimatorController c;
    AnimatorState s{"Talk", 1, false, 1, {}, {}};
    // An event holds its time, the function name, and then an int, a float and a text. The call
    // recorded below shows the one that the function takes.
    s.events = {{0.1f, "Volume", 0, 0.75f, ""}, {0.2f, "Say", 0, 0, "hello"}, {0.3f, "Nobody", 0, 0, ""}};
    c.states = {s};
    Animator* a = make("Talker", c);
    frames(60);
    // Talk is the starting state and loses no frame to a transition: 0.1 s is frame 6 and 0.2 s is
    // frame 12.
    EXPECT_EQ(callsOf(a), (Strings{"Volume(0.75)@6", "Say(hello)@12"}));
    EXPECT_EQ(Log::count("no behaviour on the object offers 'Nobody'", LogLevel::Error), 1u);
}

TEST_F(AnimatorTest, AnEventMayPlayAnotherStateOrSwitchTheAnimatorOff) {
    AnimatorController c;
    AnimatorState open{"Open", 1, false, 1, {}, {}};
    // The first two events share one time, so both are due in the same frame. The first changes
    // the state, and the second must then be dropped.
    open.events = {{0.2f, "PlayClosed", 0, 0, ""}, {0.2f, "Opened", 0, 0, ""}, {0.6f, "Opened", 0, 0, ""}};
    AnimatorState closed{"Closed", 1, false, 1, {{0, "Opening", 0, 0, ""}}, {}};
    AnimatorState fade{"Fade", 1, false, 1, {}, {}};
    // The same arrangement for switching off: Opened is due in the frame in which the event before
    // it disables the animator.
    fade.events = {{0.1f, "DisableAnimator", 0, 0, ""}, {0.1f, "Opened", 0, 0, ""}};
    c.states = {open, closed, fade};
    Animator* a = make("Door", c);
    frames(60);
    // The rest of Open's events belong to a state that is no longer playing.
    EXPECT_EQ(callsOf(a), (Strings{"PlayClosed@12", "Opening@13"}));
    EXPECT_EQ(a->currentState(), "Closed");

    callsOf(a).clear();
    a->play("Fade");
    frames(30);
    // Fade is played after frame 60, and 0.1 s is six frames, so the call falls on frame 66.
    EXPECT_EQ(callsOf(a), (Strings{"DisableAnimator@66"}));
    EXPECT_FALSE(a->enabled());
    // Of the 30 frames run, the 24 after the switch-off add nothing.
    EXPECT_NEAR(a->timeInState(), 0.1, 1e-6);
}

TEST_F(AnimatorTest, IKPassPlacesTheHandsEachFrameWhileTheAnimatorRuns) {
    GameObject* wheel = engine().createObject("Wheel");
    GameObject* left = engine().createObject("L", wheel->transform());
    GameObject* right = engine().createObject("R", wheel->transform());
    left->transform()->setLocalPosition({-0.2f, 0, 0});
    right->transform()->setLocalPosition({0.2f, 0, 0});
    // The hand points are children of the wheel, so moving it puts them at (-0.2, 1, 0.5) and
    // (0.2, 1, 0.5) in the world, the values expected below.
    wheel->transform()->setPosition({0, 1, 0.5f});

    AnimatorController c;
    c.states = {{"Sit", 1, true, 1, {}, {}}};
    Animator* a = make("Driver", c);
    auto* hands = a->gameObject()->addComponent<HandsOnWheel>();
    hands->leftHand = left->transform();
    hands->rightHand = right->transform();

    frames(1);
    EXPECT_EQ(hands->passes, 1);
    EXPECT_EQ(a->getIKPosition(AvatarIKGoal::LeftHand), (Vec3{-0.2f, 1, 0.5f}));
    EXPECT_EQ(a->getIKPosition(AvatarIKGoal::RightHand), (Vec3{0.2f, 1, 0.5f}));
    EXPECT_EQ(a->getIKPositionWeight(AvatarIKGoal::RightHand), 1.0f);
    EXPECT_EQ(a->getIKRotationWeight(AvatarIKGoal::LeftHand), 1.0f);
    // A goal that the behaviour does not set keeps weight 0.
    EXPECT_EQ(a->getIKPositionWeight(AvatarIKGoal::LeftFoot), 0.0f);

    wheel->transform()->rotate(kForward, 90);  // turning the wheel carries the hands
    frames(1);
    EXPECT_EQ(hands->passes, 2);
    // A quarter turn about the forward axis takes the left hand from 0.2 beside the hub to 0.2
    // below it: 1 - 0.2 = 0.8.
    EXPECT_NEAR(a->getIKPosition(AvatarIKGoal::LeftHand).y, 0.8f, 1e-5f);
    EXPECT_LT(angleBetween(a->getIKRotation(AvatarIKGoal::LeftHand), wheel->transform()->rotation()), 0.01f);

    hands->setEnabled(false);  // a disabled behaviour gets no pass; weights fall back to 0
    frames(1);
    EXPECT_EQ(hands->passes, 2);
    // The animator still makes its own pass with no behaviour to answer it, so its count goes on
    // to 3 while the behaviour's stays at 2.
    EXPECT_EQ(a->ikPassCount(), 3u);
    EXPECT_EQ(a->getIKPositionWeight(AvatarIKGoal::LeftHand), 0.0f);

    // On again, so that only the disabled animator can be what stops the passes.
    hands->setEnabled(true);
    a->setEnabled(false);  // no pass while the animator is off
    frames(3);
    EXPECT_EQ(hands->passes, 2);
    EXPECT_EQ(a->ikPassCount(), 3u);
}

TEST_F(AnimatorTest, BoundCallsPlayAndTriggerByName) {
    loadDoorScene();
    engine().findByPath("Button")->getComponent<AnimButton>()->onPress.invoke();
    EXPECT_TRUE(door->isTriggerSet("open"));
    // No frame has run yet: a bound play changes the state at once, while the bound trigger waits
    // for the next frame. The name must be spelled just as the controller spells it.
    EXPECT_EQ(passenger->currentState(), "Sittng idle");
    EXPECT_EQ(passenger->playCount("Sittng idle"), 1);
    frames(1);
    EXPECT_EQ(door->currentState(), "Open");
}

TEST_F(AnimatorTest, ACopyStartsAfreshInTheDefaultState) {
    loadDoorScene();
    door->setTrigger("open");
    // Takes the door out of its default state, so that finding the copy in Closed shows a fresh
    // start and not a copied state.
    frames(1);
    GameObject* copy = instantiate(*door->gameObject());
    auto* a = copy->getComponent<Animator>();
    EXPECT_EQ(a->currentState(), "Closed");
    EXPECT_FALSE(a->isTriggerSet("open"));
    EXPECT_EQ(a->historyText(), "");
    EXPECT_EQ(door->currentState(), "Open");
}

TEST_F(AnimatorTest, FaultyControllerDataStopsTheLoad) {
    struct Case { const char* controller; const char* error; };
    // Each row is one faulty controller and a part of the message it must give. Fields left out
    // take their defaults: the event at time 2 is refused without a length being given, so the
    // default length is below 2.
    const Case cases[] = {
        {R"({"states": [{"name": ""}, {"name": "A"}]})", "field 'controller.states[0].name': must not be empty"},
        {R"({"states": [{"name": "A"}, {"name": "A", "length": 3}]})",
         "field 'controller.states[1]': a second state named 'A'"},
        {R"({"states": [{"name": "A", "length": -1}]})", "field 'controller.states[0].length': must be at least 0, got -1"},
        {R"({"states": [{"name": "A", "length": 0, "loop": true}]})", "a looping state needs a length above 0"},
        {R"({"states": [{"name": "A", "events": [{"time": 2, "function": "Opened"}]}]})",
         "field 'controller.states[0].events[0]' 'Opened': time 2 is outside the state"},
        {R"({"states": [{"name": "A"}], "parameters": [{"name": "p", "type": "Flaot"}]})",
         "field 'controller.parameters[0].type': must be one of \"Float\", \"Int\", \"Bool\", \"Trigger\", got \"Flaot\""},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "atEnd": true}]})",
         "field 'controller.transitions[0]': 'to' state 'B' is not in the controller"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})",
         "a transition needs a trigger, atEnd or a condition"},
        {R"({"states": [{"name": "A"}], "parameters": [{"name": "b", "type": "Bool"}],
             "transitions": [{"to": "A", "trigger": "b"}]})", "'b' is of type Bool, not Trigger"},
        {R"({"states": [{"name": "A"}], "parameters": [{"name": "b", "type": "Bool"}],
             "transitions": [{"to": "A", "conditions": [{"parameter": "b", "mode": "Greater"}]}]})",
         "conditions[0]: mode Greater does not apply to 'b' of type Bool"},
        {R"({"states": [{"name": "A"}], "defaultState": "Nope"})", "field 'controller.defaultState': 'Nope' is not in"},
        {R"({"states": [{"name": "A", "clip": [{"property": "position.x", "keys": [{"time": 0}]}]}]})",
         "field 'controller.states[0].clip[0].property': must be one of \"localPosition.x\""},
        {R"({"states": [{"name": "A", "clip": [{"property": "localPosition.x"}]}]})",
         "field 'controller.states[0].clip[0].keys': must list at least one element, got none"},
        {R"({"states": [{"name": "A", "length": 0.5, "clip": [{"property": "localPosition.x",
             "keys": [{"time": 0, "value": 1}, {"time": 0.8, "value": 2}]}]}]})",
         "field 'controller.states[0].clip[0]' 'localPosition.x': keys[1]: time 0.8 is outside the state (0 to 0.5)"},
        {R"({"states": [{"name": "A", "clip": [{"property": "localEulerAngles.y",
             "keys": [{"time": 0.5, "value": 1}, {"time": 0.2, "value": 2}]}]}]})",
         "field 'controller.states[0].clip[0]' 'localEulerAngles.y': keys[1]: time 0.2 comes before the previous key's 0.5"},
        {R"({"states": [{"name": "A"}, {"name": "B", "clip": [
             {"property": "localPosition.z", "keys": [{"time": 0}]}, {"property": "localPosition.z", "keys": [{"time": 1}]}]}]})",
         "field 'controller.states[1].clip[1]' 'localPosition.z': a second channel for the same axis"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The number gives every case an object and a scene name of its own, as the loads are
        // additive.
        const std::string name = cat("Thing", n++);
        const Json doc = Json::parse(cat(R"({"objects": [{"name": ")", name,
                                         R"(", "components": [{"type": "Animator", "controller": )", c.controller,
                                         "}]}]}"));
        std::string err;
        // A single faulty controller makes the whole load return null, not just the one component.
        EXPECT_EQ(engine().loadSceneFromJson(doc, name, LoadSceneMode::Additive, err), nullptr) << c.error;
        // The message has to lead from the object through the component to the field, so that the
        // place in the data can be found.
        EXPECT_NE(err.find(cat("object '", name, "': component 'Animator': field 'controller")), std::string::npos) << err;
        EXPECT_NE(err.find(c.error), std::string::npos) << err;
    }
}

// A controller given by code is checked by the same rules and refused whole.
TEST_F(AnimatorTest, AFaultyControllerFromCodeIsRefusedWhole) {
    GameObject* go = engine().createObject("Door");
    auto* a = go->addComponent<Animator>();
    AnimatorController c;
    // Two default states that then get one name, which is their only fault.
    c.states.resize(2);
    c.states[0].name = c.states[1].name = "A";
    a->setController(c);
    ASSERT_EQ(a->controllerErrors().size(), 1u);
    EXPECT_NE(a->controllerErrors()[0].find("a second state named 'A'"), std::string::npos);
    EXPECT_TRUE(Log::contains("Animator 'Door': field 'controller.states[1]': a second state named 'A'; the controller is not used",
                              LogLevel::Error));
    // Not even the first "A" is taken over: a controller with an error is not used in part.
    EXPECT_FALSE(a->hasState("A"));
    c.states.pop_back();
    a->setController(c);
    // An accepted controller clears the errors of the refused one, and its first state becomes
    // current.
    EXPECT_TRUE(a->controllerErrors().empty());
    EXPECT_EQ(a->currentState(), "A");
}

TEST_F(AnimatorTest, ControllerFieldsOfTheWrongFormStopTheLoad) {
    // Here the value has the wrong JSON type, text where a number belongs, rather than a number
    // that breaks a rule. The message names the place in the same way.
    const Json doc = Json::parse(R"({"objects": [{"name": "Door", "components": [{"type": "Animator",
        "controller": {"states": [{"name": "A", "length": "long"}]}}]}]})");
    std::string err;
    EXPECT_EQ(engine().loadSceneFromJson(doc, "bad", LoadSceneMode::Single, err), nullptr);
    EXPECT_NE(err.find("object 'Door': component 'Animator': field 'controller.states[0].length'"), std::string::npos) << err;
}

}  // namespace cb::test
