// The input field: its character limit and set, and editing from focus to end edit.
#include <gtest/gtest.h>

#include "tests/engine/ui/ui_fixture.h"

namespace cb::test {
namespace {

// Starts each test from a freshly loaded scene, so focus and text from one test do not reach the
// next.
class InputFieldTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        loadScene("ui_controls");
    }
};

TEST_F(InputFieldTest, InputFieldKeepsToItsLimitAndCharacterSet) {
    using V = InputField::CharacterValidation;
    struct Case {
        V validation;
        int limit;
        const char* typed;
        const char* want;
    };
    // A limit of 0 lets any length through. With a limit of 3, the second case keeps three letters
    // that take six bytes.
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
    // A separate field made in code, so the rules can be changed from case to case while the
    // scene's own Name field stays untouched.
    GameObject* go = engine().createObject("Field", object("Canvas").transform());
    InputField* field = go->addComponent<InputField>();
    for (const Case& c : cases) {
        // Set before the text, so that setText and each appendText below meet the rule and limit
        // of this case.
        field->characterValidation = c.validation;
        field->characterLimit = c.limit;
        field->setText(c.typed);
        EXPECT_EQ(field->text(), c.want) << "setText " << c.typed;
        // Typing one character at a time ends the same way.
        field->setText("");
        // Steps over one UTF-8 character at a time, since a letter split between two calls would
        // arrive as broken bytes and be dropped. In the broken case 0xFF, 0xFE and 0xC3 each go in
        // as a piece of their own and vanish.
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

TEST_F(InputFieldTest, InputFieldEditsFromFocusToEndEdit) {
    InputField& name = get<InputField>("Canvas/Name");
    ClickLog& log = get<ClickLog>("Log");
    std::vector<std::string> changes;
    name.onValueChanged.addValueListener([&](const Arg& a) { changes.push_back(std::get<std::string>(a)); });
    name.setText("");
    EXPECT_TRUE(get<Text>("Canvas/Name/Placeholder").enabled());

    // "lost" turns up neither in the field nor in changes: typed text without a focused field is
    // dropped, not kept for later.
    UiInput::of(engine()).typeText("lost");  // nothing has the focus yet
    tap({200, 320});
    // Everything below needs the focus, so the test stops here without it.
    ASSERT_TRUE(name.isFocused());
    UiInput::of(engine()).typeText("Bob");
    EXPECT_EQ(get<Text>("Canvas/Name/Text").text, "Bob");
    EXPECT_FALSE(get<Text>("Canvas/Name/Placeholder").enabled());
    engine().input().queueKeyPress(Key::Backspace);
    // Keys wait in the queue until a frame runs; typeText above took effect at once.
    frames(1);
    EXPECT_EQ(name.text(), "Bo");
    engine().input().queueKeyPress(Key::Return);
    frames(1);
    EXPECT_FALSE(name.isFocused());
    EXPECT_EQ(log.said, (std::vector<std::string>{"Bo"}));
    // Three changes: the clearing, "Bob" as a single one, and the backspace. Return ends the edit
    // but adds no change.
    EXPECT_EQ(changes, (std::vector<std::string>{"", "Bob", "Bo"}));

    // A press elsewhere ends the edit too; so does a scripted click.
    tap({200, 320});
    // This edit typed nothing, and its end is raised all the same.
    tap({5, 5});
    EXPECT_EQ(log.said, (std::vector<std::string>{"Bo", "Bo"}));
    tap({200, 320});
    // The scripted click lands on another control and takes the focus away just as a real press
    // does.
    EXPECT_EQ(UiInput::click(object("Canvas/Sound")), "");
    EXPECT_EQ(log.said.size(), 3u);

    // Hiding a focused field drops its focus without raising anything.
    tap({200, 320});
    // Unlike a press elsewhere this is no end of edit, so the log stays at three entries.
    object("Canvas/Name").setActive(false);
    EXPECT_EQ(UiInput::of(engine()).focusedField(), nullptr);
    EXPECT_EQ(log.said.size(), 3u);
}

}  // namespace

}  // namespace cb::test
