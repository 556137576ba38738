// The toggle: a click flips it, and its check mark shows while it is on.
#include <gtest/gtest.h>

#include "tests/engine/ui/ui_fixture.h"

namespace cb::test {
namespace {

class ToggleTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        loadScene("ui_controls");
    }
};

TEST_F(ToggleTest, ToggleFlipsOnClickAndShowsItsCheckMarkWhileOn) {
    Toggle& sound = get<Toggle>("Canvas/Sound");
    std::vector<bool> heard;
    sound.onValueChanged.addValueListener([&](const Arg& a) { heard.push_back(std::get<bool>(a)); });
    EXPECT_TRUE(sound.isOn());
    tap({125, 525});
    EXPECT_FALSE(sound.isOn());
    EXPECT_FALSE(get<Image>("Canvas/Sound/Check").enabled());
    EXPECT_EQ(UiInput::click(object("Canvas/Sound")), "");  // the check mark is on top: still Sound's press
    EXPECT_TRUE(sound.isOn());
    EXPECT_TRUE(get<Image>("Canvas/Sound/Check").enabled());
    sound.setIsOnWithoutNotify(false);
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

}  // namespace

}  // namespace cb::test
