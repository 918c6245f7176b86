#pragma once
// Polled input state: keys, the pointer (mouse or first touch) and touches. Fed by the window
// backend or by the automation protocol through the same queue; applied at the start of a frame.
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Subsystem.h"

namespace platform {

enum class Key {
    Unknown, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Space, Escape, Return, Tab, Backspace, Left, Right, Up, Down, LeftShift, LeftControl,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, Count
};
Key keyFromName(std::string_view name);  // "R", "Space", "Left", "F1"...

struct Touch {
    int id = 0;
    Vec2 position{};  // pixels from the top-left corner
    Vec2 delta{};
    enum class Phase { Began, Moved, Stationary, Ended } phase = Phase::Began;
};

class Input final : public Subsystem {
public:
    bool key(Key k) const { return held_[size_t(k)]; }
    bool keyDown(Key k) const { return down_[size_t(k)]; }
    bool keyUp(Key k) const { return up_[size_t(k)]; }

    Vec2 pointerPosition() const { return pointer_; }  // pixels from the top-left corner
    bool pointerHeld() const { return pointerHeld_; }
    bool pointerDown() const { return pointerDown_; }
    bool pointerUp() const { return pointerUp_; }
    const std::vector<Touch>& touches() const { return touches_; }

    // The joystick direction set by a script, when one is set (length at most 1).
    std::optional<Vec2> scriptedJoystick() const { return scriptedJoystick_; }
    void setScriptedJoystick(std::optional<Vec2> v) { scriptedJoystick_ = v; }

    // Feeding: queued, applied at the start of the next frame, in order.
    void queueKey(Key k, bool down);
    void queuePointer(Vec2 position, bool held);
    void queueTouch(int id, Vec2 position, bool held);

    void beginFrame(World&) override;

private:
    struct Event {
        enum class Kind { Key, Pointer, Touch } kind;
        Key key = Key::Unknown;
        int touchId = 0;
        Vec2 position{};
        bool down = false;
    };
    void apply(const Event& e);

    bool held_[size_t(Key::Count)] = {};
    bool down_[size_t(Key::Count)] = {};
    bool up_[size_t(Key::Count)] = {};
    Vec2 pointer_{};
    bool pointerHeld_ = false, pointerDown_ = false, pointerUp_ = false;
    std::vector<Touch> touches_;
    std::vector<Event> queue_;
    std::optional<Vec2> scriptedJoystick_;
};

}  // namespace platform
