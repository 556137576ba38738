// The slider: its value kept in range (and whole when asked), raised only on a
// change, and following the pointer from press to release.
#include <gtest/gtest.h>

#include "tests/engine/ui/ui_fixture.h"

namespace cb::test {
namespace {

class SliderTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        loadScene("ui_controls");
    }
};

TEST_F(SliderTest, SliderValueStaysInRangeAndWholeWhenAsked) {
    Slider& volume = get<Slider>("Canvas/Volume");
    Slider& steps = get<Slider>("Canvas/Steps");
    EXPECT_FLOAT_EQ(volume.value(), 10);
    EXPECT_FLOAT_EQ(steps.value(), 2);
    struct Case {
        Slider* slider;
        float set, want;
    };
    const Case cases[] = {
        {&volume, -3, 0}, {&volume, 4.5f, 4.5f}, {&volume, 99, 10},
        {&steps, 2.4f, 2}, {&steps, 2.6f, 3}, {&steps, 0, 1}, {&steps, 9, 5},
    };
    for (const Case& c : cases) {
        c.slider->setValue(c.set);
        EXPECT_FLOAT_EQ(c.slider->value(), c.want) << c.slider->name() << " set to " << c.set;
    }
    // A range changed by code holds at once.
    volume.setValue(8);
    volume.maxValue = 5;
    EXPECT_FLOAT_EQ(volume.value(), 5);
    EXPECT_FLOAT_EQ(volume.normalizedValue(), 1);
}

TEST_F(SliderTest, SliderRaisesItsValueOnlyWhenItChanges) {
    Slider& volume = get<Slider>("Canvas/Volume");
    ClickLog& log = get<ClickLog>("Log");  // bound in data without an argument: gets the value
    std::vector<float> heard;
    volume.onValueChanged.addValueListener([&](const Arg& a) { heard.push_back(std::get<float>(a)); });
    volume.setValue(3);
    volume.setValue(3);     // unchanged
    volume.setValue(12);    // clamped to 10
    volume.setValue(10.5f); // clamped to 10 again: unchanged
    volume.setValueWithoutNotify(1);
    EXPECT_EQ(heard, (std::vector<float>{3, 10}));
    EXPECT_EQ(log.levels, (std::vector<float>{3, 10}));
    EXPECT_FLOAT_EQ(volume.value(), 1);
    // The fill follows the value.
    EXPECT_FLOAT_EQ(get<RectTransform>("Canvas/Volume/Fill").anchorMax.x, 0.1f);
}

TEST_F(SliderTest, SliderFollowsThePointerFromPressToRelease) {
    Slider& volume = get<Slider>("Canvas/Volume");  // x 100 … 500
    ClickLog& log = get<ClickLog>("Log");
    press({200, 120});
    EXPECT_FLOAT_EQ(volume.value(), 2.5f);
    moveTo({400, 300});  // off the control: still dragging, only x counts
    EXPECT_FLOAT_EQ(volume.value(), 7.5f);
    EXPECT_FLOAT_EQ(get<RectTransform>("Canvas/Volume/Fill").anchorMax.x, 0.75f);
    moveTo({900, 120});
    EXPECT_FLOAT_EQ(volume.value(), 10);
    release({900, 120});
    engine().input().queuePointer({100, 120}, false);  // hovering after release changes nothing
    frames(1);
    EXPECT_FLOAT_EQ(volume.value(), 10);
    EXPECT_EQ(log.levels, (std::vector<float>{2.5f, 7.5f, 10}));

    Slider& steps = get<Slider>("Canvas/Steps");  // bottom to top, y 100 … 500, 1 … 5 whole
    tap({620, 340});                              // 60 %: 3.4, rounded
    EXPECT_FLOAT_EQ(steps.value(), 3);
    steps.interactable = false;
    tap({620, 480});
    EXPECT_FLOAT_EQ(steps.value(), 3);
}

}  // namespace

}  // namespace cb::test
