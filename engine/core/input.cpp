/*
 * Turns queued key, pointer and touch events into per-frame state. Events wait in one queue until
 * `beginFrame` clears last frame's edges, applies the queue in arrival order and empties it; the
 * getters then answer from the result until the next call. The static Input functions forward to
 * the current engine's InputState and so need an engine to exist.
 */
#include "engine/core/input.h"

#include <string>

#include "engine/core/engine.h"

namespace cb {
namespace {

// Indexed by the numeric value of Key, so the order must match the enum; the assert below catches
// a differing count but not two swapped names.
constexpr const char* kKeyNames[] = {
    "None", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T",
    "U", "V", "W", "X", "Y", "Z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "Space", "Return", "Escape",
    "Backspace", "Tab", "LeftShift", "RightShift", "LeftControl", "UpArrow", "DownArrow", "LeftArrow", "RightArrow"};
static_assert(std::size(kKeyNames) == static_cast<std::size_t>(Key::Count));

}  // namespace

std::optional<Key> keyFromName(std::string_view name) {
    // Starts at 1 so that "None" is not accepted as a key name.
    for (std::size_t i = 1; i < std::size(kKeyNames); ++i)
        if (name == kKeyNames[i]) return static_cast<Key>(i);
    return std::nullopt;
}

const char* keyName(Key k) {
    const auto i = static_cast<std::size_t>(k);
    return i < std::size(kKeyNames) ? kKeyNames[i] : "?";
}

void InputState::queueKeyDown(Key k) { queue_.push_back({Queued::KeyDown, k, {}, false}); }
void InputState::queueKeyUp(Key k) { queue_.push_back({Queued::KeyUp, k, {}, false}); }
void InputState::queueKeyPress(Key k) {
    queueKeyDown(k);
    releaseNext_.push_back(k);
}

void InputState::queuePointer(Vec2 p, bool pressed) { queue_.push_back({Queued::Pointer, Key::None, p, pressed}); }

void InputState::queueTouch(std::int64_t finger, Vec2 p, bool pressed) {
    queue_.push_back({Queued::Touch, Key::None, p, pressed, finger});
}

void InputState::applyTouch(const Queued& q) {
    Touch* slot = nullptr;
    for (Touch& t : touches_)
        if (t.finger == q.finger) slot = &t;
    if (!slot) {
        if (!q.pressed) return;  // the up of a finger never seen going down
        for (Touch& t : touches_)
            if (t.finger < 0) {
                slot = &t;
                break;
            }
        if (!slot) return;  // more fingers than slots: the extra ones are ignored
        *slot = Touch{};
        slot->finger = q.finger;
        // Starting at the touch point makes the first delta zero instead of a jump from the
        // origin.
        slot->position = q.pos;
    }
    // Sums over the events of one frame: moves from x 10 to 14 to 11 give 4 - 3 = 1.
    slot->delta += q.pos - slot->position;
    slot->position = q.pos;
    // A tap that begins and ends within one frame reports both `down` and `up`, with `held` false.
    if (q.pressed && !slot->held) slot->down = true;
    if (!q.pressed && slot->held) slot->up = true;
    slot->held = q.pressed;
}

void InputState::beginFrame() {
    down_.fill(false);
    up_.fill(false);
    pointerDown_ = pointerUp_ = false;
    for (Touch& t : touches_) {
        if (t.finger >= 0 && !t.held) t = Touch{};  // lifted last frame
        t.down = t.up = false;
        t.delta = Vec2{0, 0};
    }
    const Vec2 before = pointer_;
    for (const Queued& q : queue_) {
        switch (q.kind) {
            case Queued::KeyDown:
                // An edge needs a change of state, so a repeated down of a held key sets nothing.
                if (!held_[index(q.key)]) down_[index(q.key)] = true;
                held_[index(q.key)] = true;
                break;
            case Queued::KeyUp:
                if (held_[index(q.key)]) up_[index(q.key)] = true;
                held_[index(q.key)] = false;
                break;
            case Queued::Touch: applyTouch(q); break;
            case Queued::Pointer:
                pointer_ = q.pos;
                if (q.pressed && !pointerHeld_) pointerDown_ = true;
                if (!q.pressed && pointerHeld_) pointerUp_ = true;
                pointerHeld_ = q.pressed;
                break;
        }
    }
    pointerDelta_ = pointer_ - before;
    queue_.clear();
    // Queued after the clear, which would otherwise drop them; `queueKeyPress` relies on this for
    // its release a frame after the down.
    for (Key k : releaseNext_) queueKeyUp(k);
    releaseNext_.clear();
}

bool Input::getKey(Key k) { return Engine::current().input().getKey(k); }
bool Input::getKeyDown(Key k) { return Engine::current().input().getKeyDown(k); }
bool Input::getKeyUp(Key k) { return Engine::current().input().getKeyUp(k); }
Vec2 Input::pointerPosition() { return Engine::current().input().pointerPosition(); }
bool Input::pointerHeld() { return Engine::current().input().pointerHeld(); }
bool Input::pointerDown() { return Engine::current().input().pointerDown(); }
bool Input::pointerUp() { return Engine::current().input().pointerUp(); }
Vec2 Input::pointerDelta() { return Engine::current().input().pointerDelta(); }
Vec3 Input::acceleration() { return Engine::current().input().tilt(); }

}  // namespace cb
