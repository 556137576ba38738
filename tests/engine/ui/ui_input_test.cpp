#include "engine/ui/ui_input.h"

#include "tests/engine/ui/ui_test.h"

namespace cb::test {
namespace {

class TouchTest : public UiTest {};

// Two buttons side by side; each finger is its own pointer.
Json twoButtons() {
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
    in.queueTouch(9, {850, 160}, false);
    frames(1);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Right"}));
    EXPECT_TRUE(UiInput::of(engine()).holds(left));
    // The first finger slides off its button before lifting: no click.
    in.queueTouch(7, {500, 150}, true);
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
    const auto& t = in.touches();
    EXPECT_EQ(t[0].finger, 3);
    EXPECT_EQ(t[1].finger, 4);
    EXPECT_EQ(t[2].finger, -1);
    EXPECT_TRUE(t[0].down && t[0].held);
    in.queueTouch(3, {15, 10}, true);
    in.queueTouch(4, {20, 20}, false);
    frames(1);
    EXPECT_FALSE(t[0].down);
    EXPECT_EQ(t[0].delta, (Vec2{5, 0}));
    EXPECT_TRUE(t[1].up);
    frames(1);
    EXPECT_EQ(t[1].finger, -1) << "free the frame after the lift";
    in.queueTouch(8, {1, 1}, true);
    frames(1);
    EXPECT_EQ(t[1].finger, 8);
}

}  // namespace
}  // namespace cb::test
