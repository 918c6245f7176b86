#pragma once
// Polled input state: keys, the pointer (mouse or first touch) and touches. Fed by the window
// backend or by the automation protocol through the same queue; applied at the start of a frame.
#include <functional>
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
std::string_view keyName(Key k);

struct Touch {
    int id = 0;
    Vec2 position{};  // pixels from the top-left corner
    Vec2 delta{};
    enum class Phase { Began, Moved, Stationary, Ended } phase = Phase::Began;
};

// One record of the input queue: what SDL, a script or the bot fed, in the order it was fed.
struct InputEvent {
    enum class Kind { Key, Pointer, Touch, Joystick } kind = Kind::Key;
    Key key = Key::Unknown;
    int touchId = 0;
    Vec2 position{};    // pointer and touch: pixels; joystick: the direction
    bool down = false;  // key, pointer and touch: held; joystick: false releases it
    bool operator==(const InputEvent&) const = default;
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
    // Whether a mouse was ever reported (moved or pressed): before that there is no pointer.
    bool pointerReported() const { return pointerReported_; }
    const std::vector<Touch>& touches() const { return touches_; }

    // The joystick direction set by a script or the bot, when one is set (length at most 1).
    std::optional<Vec2> scriptedJoystick() const { return scriptedJoystick_; }
    // Takes effect at once, and is queued too, so that a recorder sees it in order.
    void setScriptedJoystick(std::optional<Vec2> v);

    // Feeding: queued, applied at the start of the next frame, in order.
    void queueKey(Key k, bool down);
    void queuePointer(Vec2 position, bool held);
    void queueTouch(int id, Vec2 position, bool held);
    void queueJoystick(std::optional<Vec2> direction);
    void queue(const InputEvent& e) { queue_.push_back(e); }

    // Replays add a frame's recorded events before the queue is applied; recorders see every
    // frame's events as they are applied (frames count from 0, one per beginFrame).
    std::function<void(int frame, std::vector<InputEvent>& queue)> feed;
    std::function<void(int frame, const std::vector<InputEvent>& applied)> observe;
    int frame() const { return frame_; }

    void beginFrame(World&) override;

private:
    void apply(const InputEvent& e);

    bool held_[size_t(Key::Count)] = {};
    bool down_[size_t(Key::Count)] = {};
    bool up_[size_t(Key::Count)] = {};
    Vec2 pointer_{};
    bool pointerHeld_ = false, pointerDown_ = false, pointerUp_ = false;
    bool pointerReported_ = false;
    std::vector<Touch> touches_;
    std::vector<InputEvent> queue_;
    std::optional<Vec2> scriptedJoystick_;
    int frame_ = 0;
};

}  // namespace platform
