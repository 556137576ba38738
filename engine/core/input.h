#pragma once
// Keyboard, pointer and tilt state for the current frame. The window (or a
// scenario) queues events; the engine applies them at the start of a frame.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace cb {

enum class Key : std::uint8_t {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Space, Return, Escape, Backspace, Tab, LeftShift, RightShift, LeftControl,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    Count
};
std::optional<Key> keyFromName(std::string_view name);
const char* keyName(Key k);

class InputState {
public:
    // Queued for the next frame.
    void queueKeyDown(Key k);
    void queueKeyUp(Key k);
    // Down in the next frame, up again in the frame after.
    void queueKeyPress(Key k);
    void queuePointer(Vec2 position, bool pressed);
    // A finger of a touch screen, by the device's id for it: each finger is a
    // pointer of its own, so a pedal and the steering can be held at once.
    void queueTouch(std::int64_t finger, Vec2 position, bool pressed);
    void setTilt(Vec3 acceleration) { tilt_ = acceleration; }

    // Applied by the engine at the start of a frame.
    void beginFrame();

    bool getKey(Key k) const { return held_[index(k)]; }
    bool getKeyDown(Key k) const { return down_[index(k)]; }
    bool getKeyUp(Key k) const { return up_[index(k)]; }
    Vec2 pointerPosition() const { return pointer_; }
    bool pointerHeld() const { return pointerHeld_; }
    bool pointerDown() const { return pointerDown_; }
    bool pointerUp() const { return pointerUp_; }
    Vec2 pointerDelta() const { return pointerDelta_; }
    Vec3 tilt() const { return tilt_; }

    static constexpr int kMaxTouches = 10;
    struct Touch {
        std::int64_t finger = -1;  // -1: a free slot
        Vec2 position{0, 0}, delta{0, 0};
        bool held = false, down = false, up = false;
    };
    // Fingers keep their slot from down to up; a slot is free again the frame after its up.
    const std::array<Touch, kMaxTouches>& touches() const { return touches_; }

private:
    static std::size_t index(Key k) { return static_cast<std::size_t>(k); }
    struct Queued {
        enum Kind { KeyDown, KeyUp, Pointer, Touch } kind;
        Key key;
        Vec2 pos;
        bool pressed;
        std::int64_t finger = -1;
    };
    void applyTouch(const Queued& q);
    std::array<Touch, kMaxTouches> touches_{};
    std::vector<Queued> queue_;
    std::vector<Key> releaseNext_;
    std::array<bool, static_cast<std::size_t>(Key::Count)> held_{}, down_{}, up_{};
    Vec2 pointer_{0, 0}, pointerDelta_{0, 0};
    bool pointerHeld_ = false, pointerDown_ = false, pointerUp_ = false;
    Vec3 tilt_{0, 0, 0};
};

class Input {
public:
    static bool getKey(Key k);
    static bool getKeyDown(Key k);
    static bool getKeyUp(Key k);
    static Vec2 pointerPosition();
    static bool pointerHeld();
    static bool pointerDown();
    static bool pointerUp();
    static Vec2 pointerDelta();
    static Vec3 acceleration();
};

}  // namespace cb
