#include "engine/ui/input_field.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/ui_fields.h"
#include "engine/ui/ui_input.h"

namespace cb {
namespace {

// Reads one UTF-8 sequence at s[i]; returns its length, or 0 for bytes that
// are not valid UTF-8 (dropped, so the text stays valid).
std::size_t utf8Length(std::string_view s, std::size_t i, char32_t& cp) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c >> 6) != 0x2) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;  // overlong or not a character
    return n;
}

bool isAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool isLetter(char32_t c) { return isAsciiLetter(c) || c >= 0xC0; }  // accented and other scripts count

bool accepts(InputField::CharacterValidation v, std::string_view soFar, char32_t last, char32_t c) {
    using V = InputField::CharacterValidation;
    if (c < 0x20 || c == 0x7F) return false;
    switch (v) {
        case V::None: return true;
        case V::Integer: return isDigit(c) || (c == '-' && soFar.empty());
        case V::Decimal:
            return isDigit(c) || (c == '-' && soFar.empty()) || (c == '.' && soFar.find('.') == std::string_view::npos);
        case V::Alphanumeric: return isAsciiLetter(c) || isDigit(c);
        case V::Name: return isLetter(c) || ((c == ' ' || c == '\'' || c == '-') && isLetter(last));
    }
    return false;
}

}  // namespace

std::string InputField::filtered(std::string_view t) const {
    std::string out;
    std::size_t count = 0;
    char32_t last = 0;
    for (std::size_t i = 0; i < t.size();) {
        char32_t cp = 0;
        const std::size_t n = utf8Length(t, i, cp);
        if (n == 0) {
            ++i;
            continue;
        }
        if (characterLimit > 0 && count >= static_cast<std::size_t>(characterLimit)) break;
        if (accepts(characterValidation, out, last, cp)) {
            out.append(t.substr(i, n));
            ++count;
            last = cp;
        }
        i += n;
    }
    return out;
}

void InputField::setText(std::string_view t) {
    std::string next = filtered(t);
    if (next == text_) return;
    text_ = std::move(next);
    changed();
}

void InputField::setTextWithoutNotify(std::string_view t) {
    text_ = filtered(t);
    show();
}

void InputField::appendText(std::string_view typed) {
    if (typed.empty()) return;
    std::string joined = text_;
    joined.append(typed);
    // Filtering the whole text keeps the rules that depend on what came before
    // (a leading '-', one '.') and the limit in one place.
    std::string next = filtered(joined);
    if (next == text_) return;
    text_ = std::move(next);
    changed();
}

void InputField::backspace() {
    if (text_.empty()) return;
    std::size_t i = text_.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) --i;
    text_.erase(i);
    changed();
}

void InputField::changed() {
    show();
    onValueChanged.invoke(text_);
}

void InputField::show() {
    if (Text* t = textComponent.get()) t->text = text_;
    if (Graphic* p = placeholder.get()) p->setEnabled(text_.empty());
}

bool InputField::isFocused() const {
    const UiInput* in = Engine::current().system<UiInput>();
    return in && in->focusedField() == this;
}

void InputField::activateInputField() {
    if (isInteractable()) UiInput::of(Engine::current()).focus(this);
}

void InputField::deactivateInputField() {
    if (isFocused()) UiInput::of(Engine::current()).focus(nullptr);
}

void InputField::pointerPressed(Vec2) { activateInputField(); }

void InputField::OnEnable() { show(); }

void InputField::OnDisable() {
    // Losing the focus this way raises nothing: the field may be going away
    // with its whole screen, and its listeners with it.
    if (UiInput* in = Engine::current().system<UiInput>()) in->dropFocus(*this);
}

namespace {
const char* const kValidations[] = {"None", "Integer", "Decimal", "Alphanumeric", "Name"};
}  // namespace

// Typed text is filtered by the field's rules; data must already obey them.
std::string InputField::checkFields() const {
    if (filtered(text_) != text_)
        return cat("field 'text': \"", text_, "\" breaks the field's characterLimit or characterValidation");
    return {};
}

void InputField::fields(FieldVisitor& f) {
    Selectable::fields(f);
    f("characterLimit", characterLimit);
    f("characterValidation", characterValidation, names(kValidations));
    f("text", text_);
    f("textComponent", textComponent);
    f("placeholder", placeholder);
    f("onValueChanged", onValueChanged);
    f("onEndEdit", onEndEdit);
}

}  // namespace cb
