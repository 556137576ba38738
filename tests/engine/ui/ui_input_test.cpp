/*
 * Drives pointer and touch events through a loaded canvas and checks which buttons click.
 * PointerTest works on the ui_hits scene and compares the recorded button names, both for queued
 * pointer events and for UiInput::click, which answers with an empty string or a reason. TouchTest
 * builds its own small scene or none, and tells fingers apart by id. Input takes effect only when
 * a frame runs, so each expectation follows a tick.
 */
#include <gtest/gtest.h>

#include "engine/ui/ui_input.h"

#include "tests/engine/ui/ui_fixture.h"

namespace cb::test {
namespace {

class PointerTest : public UiTest {
protected:
    // The listeners go on after the scene is loaded, since listenToButtons only reaches buttons
    // that exist when it runs.
    void SetUp() override {
        UiTest::SetUp();
        loadScene("ui_hits");
        listenToButtons();
    }
};

TEST_F(PointerTest, APressReachesTheTopmostElementUnderIt) {
    struct Case {
        Vec2 at;
        const char* clicked;  // "" for nothing
        const char* why;
    };
    // All cases run on one scene, so their order matters: a click on B switches D off for every
    // later row.
    const Case cases[] = {
        {{200, 450}, "D", "the inactive cover does not block"},  // before B, whose click hides D
        {{150, 120}, "A", "the label on A passes the press up to A"},
        {{275, 175}, "B", "B is the later sibling where A and B overlap"},
        {{350, 230}, "B", "only B"},
        {{700, 150}, "", "the Cover panel lies over C"},
        {{500, 450}, "E", "a graphic that is not a raycast target does not block"},
        {{800, 450}, "", "the non-interactable F takes the press meant for G"},
        {{780, 410}, "G", "the part of G beside F"},
        {{1100, 150}, "H", "the overlay canvas sorts above, though it comes first in the file"},
        {{1020, 110}, "I", "I beside the overlay's button"},
        {{1100, 450}, "J", "a lower canvas gets presses nothing above covers"},
        {{5, 5}, "", "empty screen"},
    };
    for (const Case& c : cases) {
        clicks.clear();
        tap(c.at);
        // The whole list is compared, so a second button clicking from the same tap fails the case
        // as well as the wrong one.
        const std::vector<std::string> want =
            *c.clicked ? std::vector<std::string>{c.clicked} : std::vector<std::string>{};
        EXPECT_EQ(clicks, want) << c.why;
    }
}

TEST_F(PointerTest, AClickNeedsTheReleaseOverTheControlThePressWentDownOn) {
    const Vec2 a{150, 120}, b{350, 230};
    press(a);
    EXPECT_TRUE(clicks.empty());  // clicks come on release
    release(b);
    EXPECT_TRUE(clicks.empty());  // slid off A onto B: neither clicks

    // Leaving the control does not cancel the press; only the position at release decides. The
    // pointer goes A, B, A, and A clicks once.
    press(a);
    moveTo(b);
    moveTo(a);
    release(a);
    EXPECT_EQ(clicks, (std::vector<std::string>{"A"}));  // back over A before lifting

    // Down and up queued within one frame make a tap.
    clicks.clear();
    // Both events wait in the queue for a single frame, so the press must not be lost when the
    // release arrives before any frame has seen it.
    engine().input().queuePointer(b, true);
    engine().input().queuePointer(b, false);
    frames(1);
    EXPECT_EQ(clicks, (std::vector<std::string>{"B"}));

    // A button that stops being interactable while held does not click.
    clicks.clear();
    press(a);
    // The flag changes between the two frames of the tap, so it has to be looked at again on
    // release and not only when the press lands.
    get<Button>("Canvas/A").interactable = false;
    release(a);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(PointerTest, ClickRunsHandlersBoundInDataAndListenersAddedInCode) {
    ClickLog& log = get<ClickLog>("Log");
    tap({150, 120});
    // One tap on A runs both handlers bound to the log, Hit once and Add with 5, along with the
    // listener that SetUp added.
    EXPECT_EQ(log.hits, 1);
    EXPECT_EQ(log.sum, 5);
    EXPECT_EQ(clicks, (std::vector<std::string>{"A"}));

    // B's data hides D (GameObject SetActive with its argument).
    ASSERT_TRUE(object("Canvas/D").activeSelf());
    tap({350, 230});
    EXPECT_FALSE(object("Canvas/D").activeSelf());
    // The tap on B was recorded too, so the list is emptied before checking that the next tap adds
    // nothing.
    clicks.clear();
    tap({200, 450});  // D is gone, the press lands on nothing
    EXPECT_TRUE(clicks.empty());
}

TEST_F(PointerTest, DisabledOrInactiveCanvasesTakeNoPresses) {
    // Two ways of taking a canvas out are covered: disabling its Canvas component here, and
    // deactivating its whole object below.
    get<Canvas>("Overlay").setEnabled(false);
    tap({1100, 150});
    EXPECT_EQ(clicks, (std::vector<std::string>{"I"}));  // the overlay no longer covers I
    clicks.clear();
    object("Canvas").setActive(false);
    tap({150, 120});
    EXPECT_EQ(clicks, (std::vector<std::string>{"K"}));  // the canvas below shows through
}

TEST_F(PointerTest, ScriptedClickTapsLikeAFingerOrSaysWhyNot) {
    object("Canvas/E").getComponent<Button>()->setEnabled(false);
    GameObject* bare = engine().createObject("Bare", object("Canvas").transform());
    // The offset counts from the canvas centre at 640, 360, which puts Bare's centre at 240, 60.
    // It gets a Button but no graphic, so there is nothing there to take a press.
    bare->addComponent<RectTransform>()->anchoredPosition = Vec2{-400, -300};
    bare->addComponent<Button>();
    GameObject* away = engine().createObject("Away", object("Canvas").transform());
    // 640 + 2000 gives a centre at x = 2640, beyond the 1280 wide screen.
    away->addComponent<RectTransform>()->anchoredPosition = Vec2{2000, 0};
    away->addComponent<Image>();
    away->addComponent<Button>();

    struct Case {
        const char* path;
        const char* reason;  // a part of the message; "" when the click goes through
    };
    const Case cases[] = {
        {"Canvas/A", ""},
        {"Canvas/Nope", "there is no object 'Canvas/Nope'"},
        {"Canvas/HiddenCover", "'Canvas/HiddenCover' is inactive"},
        {"Canvas/Cover", "'Canvas/Cover' has no Button, Toggle, Slider or InputField"},
        {"Canvas/E", "the Button of 'Canvas/E' is disabled"},
        {"Canvas/F", "'Canvas/F' is not interactable"},
        {"Canvas/C", "'Canvas/C' is covered by 'Canvas/Cover' at its centre (700, 150)"},
        {"Canvas/G", "'Canvas/G' is covered by 'Canvas/F'"},
        {"Canvas/I", "'Canvas/I' is covered by 'Overlay/H'"},
        {"Under/K", "'Under/K' is covered by 'Canvas/A/Label'"},
        {"Canvas/Bare", "nothing at the centre of 'Canvas/Bare' (240, 60) takes pointer presses"},
        {"Canvas/Away", "the centre of 'Canvas/Away' (2640, 360) is off the 1280 x 720 screen"},
    };
    // An empty reason means the click must go through and be recorded exactly once. Otherwise the
    // message must contain the given part and no button may have clicked.
    for (const Case& c : cases) {
        clicks.clear();
        const std::string got = UiInput::click(std::string(c.path));
        if (*c.reason == 0) {
            EXPECT_EQ(got, "") << c.path;
            EXPECT_EQ(clicks.size(), 1u) << c.path;
        } else {
            EXPECT_NE(got.find(c.reason), std::string::npos) << c.path << ": " << got;
            EXPECT_TRUE(clicks.empty()) << c.path;
        }
    }
    // The object is active again by the time of the click, so the refusal has to come from the
    // disabled Canvas component.
    object("Canvas").setActive(false);
    object("Canvas").setActive(true);
    get<Canvas>("Canvas").setEnabled(false);
    EXPECT_NE(UiInput::click(object("Canvas/A")).find("not on an enabled canvas"), std::string::npos);
}

// The scripted click on B completes while A is still held, and A still clicks when its finger
// lifts, hence the order B, A.
TEST_F(PointerTest, ScriptedClickLeavesAHeldFingerAlone) {
    press({150, 120});  // finger down on A
    EXPECT_EQ(UiInput::click(object("Canvas/B")), "");
    EXPECT_EQ(clicks, (std::vector<std::string>{"B"}));
    release({150, 120});
    EXPECT_EQ(clicks, (std::vector<std::string>{"B", "A"}));
}

class TouchTest : public UiTest {};

// Two buttons side by side; each finger is its own pointer.
Json twoButtons() {
    // Anchors and pivot at 0, 0 make the position the lower left corner: Left spans 100 to 300 in
    // x and Right 800 to 1000, leaving a gap where a finger is over neither.
    auto button = [](const char* name, float x) {
        return Json{{"name", name},
                    {"components", Json::array({{{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {0, 0}},
                                                 {"pivot", {0, 0}}, {"anchoredPosition", {x, 100}}, {"sizeDelta", {200, 200}}},
                                                {{"type", "Image"}},
                                                {{"type", "Button"}}})}};
    };
    return {{"objects", Json::array({{{"name", "Canvas"}, {"components", Json::array({{{"type", "Canvas"}}})},
                                      {"children", Json::array({button("Left", 100), button("Right", 800)})}}})}};
}

TEST_F(TouchTest, AFingerHeldOnOneControlDoesNotStopAnotherFingerPressingAnother) {
    std::string err;
    ASSERT_TRUE(engine().loadSceneFromJson(twoButtons(), "touch", LoadSceneMode::Single, err)) << err;
    listenToButtons();
    auto& in = engine().input();
    const auto& left = get<Button>("Canvas/Left");
    const auto& right = get<Button>("Canvas/Right");

    in.queueTouch(7, {150, 150}, true);
    frames(1);
    EXPECT_TRUE(UiInput::of(engine()).holds(left));
    in.queueTouch(9, {850, 150}, true);
    frames(1);
    EXPECT_TRUE(UiInput::of(engine()).holds(left)) << "the second finger leaves the first alone";
    EXPECT_TRUE(UiInput::of(engine()).holds(right));
    // The lift is 10 pixels above where finger 9 went down but still inside Right, so it clicks;
    // finger 7 keeps its hold.
    in.queueTouch(9, {850, 160}, false);
    frames(1);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Right"}));
    EXPECT_TRUE(UiInput::of(engine()).holds(left));
    // The first finger slides off its button before lifting: no click.
    in.queueTouch(7, {500, 150}, true);
    // This frame handles the move into the gap at x = 500 before the lift is queued.
    frames(1);
    in.queueTouch(7, {500, 150}, false);
    frames(1);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Right"}));
    EXPECT_FALSE(UiInput::of(engine()).holds(left));
}

TEST_F(TouchTest, FingersKeepTheirSlotsAndFreeThemAfterLifting) {
    auto& in = engine().input();
    in.queueTouch(3, {10, 10}, true);
    in.queueTouch(4, {20, 20}, true);
    in.queueTouch(5, {30, 30}, false);  // never went down: ignored
    frames(1);
    // The reference is taken once and read after later frames, so it shows the current slots each
    // time. A finger of -1 marks a free slot.
    const auto& t = in.touches();
    EXPECT_EQ(t[0].finger, 3);
    EXPECT_EQ(t[1].finger, 4);
    EXPECT_EQ(t[2].finger, -1);
    EXPECT_TRUE(t[0].down && t[0].held);
    in.queueTouch(3, {15, 10}, true);
    in.queueTouch(4, {20, 20}, false);
    frames(1);
    // down marks only the frame in which the finger landed. The move from x = 10 to 15 gives a
    // delta of 5, while finger 4 keeps its slot for the frame that reports up.
    EXPECT_FALSE(t[0].down);
    EXPECT_EQ(t[0].delta, (Vec2{5, 0}));
    EXPECT_TRUE(t[1].up);
    frames(1);
    EXPECT_EQ(t[1].finger, -1) << "free the frame after the lift";
    in.queueTouch(8, {1, 1}, true);
    frames(1);
    // Finger 8 takes the freed slot 1, since finger 3 still holds slot 0.
    EXPECT_EQ(t[1].finger, 8);
}

}  // namespace
}  // namespace cb::test
