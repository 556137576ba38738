/*
 * Turns pointer, touch and key state into calls on UI controls and keeps track of the focused text
 * field. afterInput runs the main pointer and each finger through step, which decides between
 * press, drag and release. A Pointer remembers the control it pressed, and later drags and the
 * release go to that control wherever the pointer has moved. Clicks made by code pass through tap
 * into the same press and release.
 */
#include "engine/ui/ui_input.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_root.h"

namespace cb {
namespace {

// Only the graphic the raycast returns is asked for its handler, so one without a handler blocks
// any control beneath it.
Selectable* handlerAt(UiRoot& root, Vec2 at) {
    Graphic* g = root.raycast(at);
    return g ? Selectable::handlerFor(*g->gameObject()) : nullptr;
}

// The nearest root canvas up the tree decides; nested canvases are passed over, and having no root
// canvas counts as not enabled.
bool onEnabledCanvas(const GameObject& go) {
    for (Transform* t = go.transform(); t; t = t->parent())
        if (const Canvas* c = t->gameObject()->getComponent<Canvas>(); c && c->isRootCanvas())
            return c->isActiveAndEnabled();
    return false;
}

}  // namespace

UiInput::UiInput(Engine& engine) : engine_(engine), root_(UiRoot::of(engine)) {}

SystemEntry UiInput::entry() { return systemEntry<UiInput>("UiInput"); }

UiInput& UiInput::of(Engine& engine) {
    if (UiInput* in = engine.system<UiInput>()) return *in;
    missingSystem("UiInput");
}

// When both edges fall in one frame, `held` tells their order: still held at the end means the
// release came first. Running them the other way round would end the new press at once. A press
// that also moved in its frame sends no drag.
void UiInput::step(Pointer& p, Vec2 at, bool down, bool up, bool held, Vec2 delta) {
    if (down && up) {
        if (held) {  // lifted and put down again within the frame
            release(p, at);
            press(p, at);
        } else {  // a tap within the frame
            press(p, at);
            release(p, at);
        }
    } else if (down) {
        press(p, at);
    } else if (up) {
        release(p, at);
    } else if (held && delta != Vec2{0, 0}) {
        drag(p, at);
    }
}

void UiInput::afterInput() {
    const InputState& in = engine_.input();
    step(pointer_, in.pointerPosition(), in.pointerDown(), in.pointerUp(), in.pointerHeld(), in.pointerDelta());
    const auto& touches = in.touches();
    for (std::size_t i = 0; i < touches.size(); ++i) {
        const InputState::Touch& t = touches[i];
        // Slot i of fingers_ belongs to slot i of touches, a pairing that holds() relies on too.
        if (t.finger >= 0) step(fingers_[i], t.position, t.down, t.up, t.held, t.delta);
    }

    // Keys come after the pointers, so a press that moved the focus this frame already decides
    // which field gets the Backspace.
    if (InputField* f = focused_.get()) {
        if (in.getKeyDown(Key::Backspace) && f->isInteractable()) f->backspace();
        if (in.getKeyDown(Key::Return)) focus(nullptr);
    }
}

void UiInput::press(Pointer& p, Vec2 at) {
    p.pressed = nullptr;
    // Focus is settled before the interactable test, so pressing a disabled control also ends the
    // edit elsewhere.
    Selectable* s = handlerAt(root_, at);
    // A press anywhere but on the focused field ends its edit.
    if (focused_ && focused_.get() != s) focus(nullptr);
    if (!s || !s->isInteractable()) return;  // a disabled control still swallows the press
    // Stored before the callback, so letGo can already clear it from inside pointerPressed.
    p.pressed = s;
    s->pointerPressed(at);
}

void UiInput::drag(Pointer& p, Vec2 at) {
    // Tested again on each drag, as the control may have been disabled since the press.
    if (Selectable* s = p.pressed.get(); s && s->isInteractable()) s->pointerDragged(at);
}

void UiInput::release(Pointer& p, Vec2 at) {
    Selectable* s = p.pressed.get();
    // Cleared before the callback, so holds() no longer reports this press while the control
    // handles its release. The control is told of the release even when it ends elsewhere, with
    // false as the second argument.
    p.pressed = nullptr;
    if (!s) return;
    s->pointerReleased(at, handlerAt(root_, at) == s);
}

std::string UiInput::click(GameObject& go) { return of(Engine::current()).tap(go); }

std::string UiInput::click(const std::string& path) {
    GameObject* go = Engine::current().findByPath(path);
    if (!go) return cat("there is no object '", path, "'");
    return click(*go);
}

// Returns an empty string on success, otherwise the reason the click could not happen.
std::string UiInput::tap(GameObject& go) {
    const std::string path = go.path();
    if (go.isPendingDestroy()) return cat("'", path, "' is being destroyed");
    if (!go.activeInHierarchy()) return cat("'", path, "' is inactive");
    auto* s = go.getComponent<Selectable>();
    if (!s) return cat("'", path, "' has no Button, Toggle, Slider or InputField");
    if (!s->enabled()) return cat("the ", s->type().name, " of '", path, "' is disabled");
    if (!s->interactable) return cat("'", path, "' is not interactable");
    if (!onEnabledCanvas(go)) return cat("'", path, "' is not on an enabled canvas");
    const Vec2 at = placementOf(go).screen().center();
    const Vec2 screen = root_.screenSize();
    // The right and top edges are outside: on a screen 800 wide, x = 799.5 passes and 800 does
    // not. Written as a negated test, it rejects NaN too.
    if (!(at.x >= 0 && at.y >= 0 && at.x < screen.x && at.y < screen.y))
        return cat("the centre of '", path, "' (", at.x, ", ", at.y, ") is off the ", screen.x, " x ", screen.y,
                   " screen");
    Graphic* top = root_.raycast(at);
    if (!top) return cat("nothing at the centre of '", path, "' (", at.x, ", ", at.y, ") takes pointer presses");
    // Handlers are compared, not graphics, so another graphic on top is fine as long as its
    // presses go to this control.
    if (Selectable::handlerFor(*top->gameObject()) != s)
        return cat("'", path, "' is covered by '", top->gameObject()->path(), "' at its centre (", at.x, ", ", at.y,
                   ")");
    // A pointer of its own, so a finger held elsewhere is not disturbed.
    Pointer scripted;
    press(scripted, at);
    release(scripted, at);
    return {};
}

void UiInput::typeText(std::string_view utf8) {
    if (InputField* f = focused_.get(); f && f->isInteractable()) f->appendText(utf8);
}

bool UiInput::holds(const Selectable& s) const {
    if (pointer_.pressed.get() == &s && engine_.input().pointerHeld()) return true;
    const auto& touches = engine_.input().touches();
    for (std::size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i].pressed.get() == &s && touches[i].held) return true;
    return false;
}

// Forgets the press without calling pointerReleased; the later release then finds nothing and does
// nothing.
void UiInput::letGo(const Selectable& s) {
    if (pointer_.pressed.get() == &s) pointer_.pressed = nullptr;
    for (Pointer& f : fingers_)
        if (f.pressed.get() == &s) f.pressed = nullptr;
}

InputField* UiInput::focusedField() const { return focused_.get(); }

void UiInput::focus(InputField* field) {
    InputField* old = focused_.get();
    // Focusing the same field again must not raise onEndEdit.
    if (old == field) return;
    // Set first: an onEndEdit handler may move the focus again.
    focused_ = field;
    if (old) old->onEndEdit.invoke(old->text());
}

// Unlike focus(nullptr), this raises no onEndEdit.
void UiInput::dropFocus(InputField& field) {
    if (focused_.get() == &field) focused_ = nullptr;
}

}  // namespace cb
