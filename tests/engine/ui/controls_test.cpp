/*
 * Drives the sliders, the input field and the toggle of the ui_controls scene through their
 * setters and through simulated pointer and key input, then compares value, visuals and raised
 * events. The fixture loads the scene anew for each test, so none depends on what another left
 * behind. Events are heard by listeners added in code and, for the slider and the input field,
 * also by the scene's ClickLog, which is bound in data. Pointer positions are screen points with y
 * counted upwards, and the expected slider values follow from where a point falls along the track.
 */
#include <gtest/gtest.h>

#include "tests/engine/ui/ui_test.h"

namespace cb::test {
namespace {

class ControlsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        loadScene("ui_controls");
    }
};

TEST_F(ControlsTest, SliderValueStaysInRangeAndWholeWhenAsked) {
    Slider& volume = get<Slider>("Canvas/Volume");
    Slider& steps = get<Slider>("Canvas/Steps");
    // These are the values the scene gives; the cases below start from them.
    EXPECT_FLOAT_EQ(volume.value(), 10);
    EXPECT_FLOAT_EQ(steps.value(), 2);
    struct Case {
        Slider* slider;
        float set, want;
    };
    // Volume runs from 0 to 10 and keeps fractions, Steps from 1 to 5 in whole numbers. So 2.4
    // rounds to 2 and 2.6 to 3, while 0 is raised to 1 and 9 lowered to 5.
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
    // Only the limit is written, not the value: the 8 set before now reads as 5, which is the full
    // length of the new range, hence a normalized value of 1.
    volume.maxValue = 5;
    EXPECT_FLOAT_EQ(volume.value(), 5);
    EXPECT_FLOAT_EQ(volume.normalizedValue(), 1);
}

TEST_F(ControlsTest, SliderRaisesItsValueOnlyWhenItChanges) {
    Slider& volume = get<Slider>("Canvas/Volume");
    ClickLog& log = get<ClickLog>("Log");  // bound in data without an argument: gets the value
    std::vector<float> heard;
    // std::get throws if the event carries another kind than float, so the type of the argument is
    // checked along with its value.
    volume.onValueChanged.addValueListener([&](const Arg& a) { heard.push_back(std::get<float>(a)); });
    volume.setValue(3);
    volume.setValue(3);     // unchanged
    volume.setValue(12);    // clamped to 10
    volume.setValue(10.5f); // clamped to 10 again: unchanged
    // Neither listener hears this one, yet value and fill move: 1 out of 10 puts the fill's right
    // anchor at 0.1.
    volume.setValueWithoutNotify(1);
    EXPECT_EQ(heard, (std::vector<float>{3, 10}));
    EXPECT_EQ(log.levels, (std::vector<float>{3, 10}));
    EXPECT_FLOAT_EQ(volume.value(), 1);
    // The fill follows the value.
    EXPECT_FLOAT_EQ(get<RectTransform>("Canvas/Volume/Fill").anchorMax.x, 0.1f);
}

TEST_F(ControlsTest, SliderFollowsThePointerFromPressToRelease) {
    Slider& volume = get<Slider>("Canvas/Volume");  // x 100 … 500
    ClickLog& log = get<ClickLog>("Log");
    // The press alone sets the value: (200 - 100) / 400 is a quarter of the track, so 2.5 out of
    // 10.
    press({200, 120});
    EXPECT_FLOAT_EQ(volume.value(), 2.5f);
    moveTo({400, 300});  // off the control: still dragging, only x counts
    EXPECT_FLOAT_EQ(volume.value(), 7.5f);
    EXPECT_FLOAT_EQ(get<RectTransform>("Canvas/Volume/Fill").anchorMax.x, 0.75f);
    // Beyond the right end the position is held to the end of the track. The release at the same
    // point adds no fourth entry to the log.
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
    // At y 480 a working slider would go to 1 + 0.95 * 4 = 4.8, rounded to 5; staying at 3 shows
    // that the tap was ignored.
    tap({620, 480});
    EXPECT_FLOAT_EQ(steps.value(), 3);
}

TEST_F(ControlsTest, InputFieldKeepsToItsLimitAndCharacterSet) {
    using V = InputField::CharacterValidation;
    struct Case {
        V validation;
        int limit;
        const char* typed;
        const char* want;
    };
    // A limit of 0 means no limit. Integer keeps a minus only at the front, Decimal only the first
    // point, and Name drops a leading space and the second of two in a row.
    const Case cases[] = {
        {V::None, 8, "Alexander the Great", "Alexande"},
        {V::None, 3, "\xC5\xBC\xC3\xB3\xC5\x82w", "\xC5\xBC\xC3\xB3\xC5\x82"},  // characters, not bytes
        {V::None, 0, "a\tb\nc", "abc"},
        {V::None, 0, "\xFF\xFEok\xC3", "ok"},  // broken UTF-8 is dropped
        {V::Integer, 0, "-12a3-4", "-1234"},
        {V::Decimal, 0, "3.1.4", "3.14"},
        {V::Alphanumeric, 0, "a b_c9", "abc9"},
        {V::Name, 0, " Anne-Marie  O'Neil", "Anne-Marie O'Neil"},
    };
    GameObject* go = engine().createObject("Field", object("Canvas").transform());
    InputField* field = go->addComponent<InputField>();
    for (const Case& c : cases) {
        field->characterValidation = c.validation;
        field->characterLimit = c.limit;
        field->setText(c.typed);
        EXPECT_EQ(field->text(), c.want) << "setText " << c.typed;
        // Typing one character at a time ends the same way.
        field->setText("");
        // Cuts the text into whole UTF-8 characters: a first byte and the continuation bytes
        // (10xxxxxx) after it. Fed byte by byte, the two halves of a letter such as "\xC5\xBC"
        // would each be broken UTF-8. The closing zero is no continuation byte, so the inner loop
        // stops there.
        for (const char* p = c.typed; *p;) {
            const char* next = p + 1;
            while ((static_cast<unsigned char>(*next) & 0xC0) == 0x80) ++next;
            field->appendText(std::string_view(p, static_cast<std::size_t>(next - p)));
            p = next;
        }
        EXPECT_EQ(field->text(), c.want) << "typed " << c.typed;
    }
    EXPECT_EQ(get<InputField>("Canvas/Name").text(), "Christop");
}

TEST_F(ControlsTest, InputFieldEditsFromFocusToEndEdit) {
    InputField& name = get<InputField>("Canvas/Name");
    ClickLog& log = get<ClickLog>("Log");
    std::vector<std::string> changes;
    name.onValueChanged.addValueListener([&](const Arg& a) { changes.push_back(std::get<std::string>(a)); });
    // Clearing the scene's text counts as a change, which is the empty first entry in changes.
    name.setText("");
    EXPECT_TRUE(get<Text>("Canvas/Name/Placeholder").enabled());

    UiInput::of(engine()).typeText("lost");  // nothing has the focus yet
    tap({200, 320});
    ASSERT_TRUE(name.isFocused());
    // The whole string arrives as one change, so changes gets "Bob" and not an entry for each
    // letter.
    UiInput::of(engine()).typeText("Bob");
    EXPECT_EQ(get<Text>("Canvas/Name/Text").text, "Bob");
    EXPECT_FALSE(get<Text>("Canvas/Name/Placeholder").enabled());
    // A queued key is handled when a frame runs, hence the frame before each check.
    engine().input().queueKeyPress(Key::Backspace);
    frames(1);
    EXPECT_EQ(name.text(), "Bo");
    engine().input().queueKeyPress(Key::Return);
    frames(1);
    EXPECT_FALSE(name.isFocused());
    EXPECT_EQ(log.said, (std::vector<std::string>{"Bo"}));
    EXPECT_EQ(changes, (std::vector<std::string>{"", "Bob", "Bo"}));

    // A press elsewhere ends the edit too; so does a scripted click.
    tap({200, 320});
    // The text is the same as before, but the edit's end is still raised, with "Bo" once more.
    tap({5, 5});
    EXPECT_EQ(log.said, (std::vector<std::string>{"Bo", "Bo"}));
    tap({200, 320});
    // An empty result means the click went through; the field loses the focus and raises its third
    // end of edit.
    EXPECT_EQ(UiInput::click(object("Canvas/Sound")), "");
    EXPECT_EQ(log.said.size(), 3u);

    // Hiding a focused field drops its focus without raising anything.
    tap({200, 320});
    object("Canvas/Name").setActive(false);
    EXPECT_EQ(UiInput::of(engine()).focusedField(), nullptr);
    EXPECT_EQ(log.said.size(), 3u);
}

TEST_F(ControlsTest, ToggleFlipsOnClickAndShowsItsCheckMarkWhileOn) {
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
    // Changes the state without calling the listener, so heard ends with the two clicks.
    sound.setIsOnWithoutNotify(false);
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace cb::test
