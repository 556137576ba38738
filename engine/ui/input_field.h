#pragma once
// A single-line text entry. A press focuses it; typed text (from the window's
// text events, or UiInput::typeText) goes to the focused field; Return, a
// press elsewhere or deactivateInputField() ends the edit.
#include <string>
#include <string_view>

#include "engine/core/event.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace cb {

class InputField : public Selectable {
public:
    // Which characters the field takes.
    enum class CharacterValidation : int {
        None = 0,          // anything but control characters
        Integer = 1,       // digits, a leading '-'
        Decimal = 2,       // digits, one '.', a leading '-'
        Alphanumeric = 3,  // ASCII letters and digits
        Name = 4,          // letters; a space, apostrophe or hyphen only after a letter
    };

    int characterLimit = 0;  // in characters, not bytes; 0 or less: no limit
    CharacterValidation characterValidation = CharacterValidation::None;
    Ref<Text> textComponent;  // shows the text
    Ref<Graphic> placeholder;  // enabled while the text is empty
    Event onValueChanged;     // raised with the text after each change
    Event onEndEdit;          // raised with the text when an edit ends

    const std::string& text() const { return text_; }
    // Keeps only the characters the field takes, up to the limit.
    void setText(std::string_view t);
    void setTextWithoutNotify(std::string_view t);
    // Typing at the end of the text: characters the field refuses, and those
    // past the limit, are dropped.
    void appendText(std::string_view typed);
    // Removes the last character.
    void backspace();

    bool isFocused() const;
    void activateInputField();
    // Ends the edit (raising onEndEdit) if the field had the focus.
    void deactivateInputField();

    void fields(FieldVisitor& f) override;
    std::string checkFields() const override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    void pointerPressed(Vec2) override;

private:
    std::string filtered(std::string_view t) const;
    void changed();
    void show();
    std::string text_;
};

}  // namespace cb
