#pragma once
// Pointer and keyboard input for the UI, run right after the frame's input is
// applied (before scene loads, Starts and Updates).
//
// A press goes to the topmost graphic under the pointer (UiRoot::raycast) and
// from there to the nearest enabled control at or above it. Buttons and
// toggles act when the pointer comes up over the control it went down on;
// sliders follow the pointer while it is held; input fields take the focus.
// A press and release queued for the same frame make a tap.
#include <array>
#include <string>
#include <string_view>

#include "engine/core/input.h"
#include "engine/core/object.h"
#include "engine/core/system.h"
#include "engine/core/math.h"

namespace cb {

class Engine;
class GameObject;
class InputField;
class Selectable;
class UiRoot;

class UiInput final : public EngineSystem {
public:
    // Listed after UiRoot, which it works on.
    explicit UiInput(Engine& engine);
    static SystemEntry entry();
    static UiInput& of(Engine& engine);

    void afterInput() override;

    // The scenario runner's click: a tap at the centre of `go`, through the
    // same path as the pointer. Empty when the tap went through; otherwise why
    // it could not be made (missing, inactive, not interactable, covered by
    // another element, off the screen, nothing there to press).
    static std::string click(GameObject& go);
    // As above for the object at "Root/Child/…" in the loaded scenes.
    static std::string click(const std::string& path);

    // Text typed on the keyboard, in UTF-8, for the focused field.
    void typeText(std::string_view utf8);

    InputField* focusedField() const;
    // True while some pointer (the mouse or a finger) that went down on `s` is still held.
    bool holds(const Selectable& s) const;
    // Every pointer on `s` lets go of it without a release (a control hidden
    // while held): holds(s) is false until a pointer goes down on it again.
    void letGo(const Selectable& s);
    // Moves the focus; the field losing it ends its edit (onEndEdit).
    void focus(InputField* field);
    // Forgets the focus of `field` without raising anything.
    void dropFocus(InputField& field);

private:
    struct Pointer {
        Ref<Selectable> pressed;  // the control the pointer went down on
    };
    std::string tap(GameObject& go);
    void step(Pointer& p, Vec2 at, bool down, bool up, bool held, Vec2 delta);
    void press(Pointer& p, Vec2 at);
    void drag(Pointer& p, Vec2 at);
    void release(Pointer& p, Vec2 at);

    Engine& engine_;
    UiRoot& root_;
    Pointer pointer_;                         // the mouse
    std::array<Pointer, InputState::kMaxTouches> fingers_;  // by touch slot
    Ref<InputField> focused_;
};

}  // namespace cb
