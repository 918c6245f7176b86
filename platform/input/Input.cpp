/*
 * Turns queued events into the state the game polls for one frame. The queue functions only
 * append; beginFrame clears the last frame's edges, lets feed add events and observe read them,
 * then runs apply on each in order and empties the queue. The key names serve lookups in both
 * directions.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <array>
#include <string>

namespace platform {

namespace {
// Indexed by the value of Key, so the order must follow the enum: Key::A is 1 and finds "A",
// Key::Num0 is 27 and finds "0".
constexpr std::array<std::string_view, size_t(Key::Count)> kKeyNames = {
    "Unknown", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P",
    "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "0", "1", "2", "3", "4", "5", "6", "7",
    "8", "9", "Space", "Escape", "Return", "Tab", "Backspace", "Left", "Right", "Up", "Down",
    "LeftShift", "LeftControl", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10",
    "F11", "F12"};
}  // namespace

std::string_view keyName(Key k) { return kKeyNames[size_t(k) < kKeyNames.size() ? size_t(k) : 0]; }

Key keyFromName(std::string_view name) {
    for (size_t i = 1; i < kKeyNames.size(); ++i) {
        const auto& k = kKeyNames[i];
        // The lengths are compared first because std::equal reads as many characters of name as k
        // has. Case is ignored, so "space" finds Key::Space.
        if (k.size() == name.size() &&
            std::equal(k.begin(), k.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            return Key(i);
    }
    return Key::Unknown;
}

void Input::queueKey(Key k, bool down) { queue_.push_back({InputEvent::Kind::Key, k, 0, {}, down}); }
void Input::queuePointer(Vec2 position, bool held) {
    queue_.push_back({InputEvent::Kind::Pointer, Key::Unknown, 0, position, held});
}
void Input::queueTouch(int id, Vec2 position, bool held) {
    queue_.push_back({InputEvent::Kind::Touch, Key::Unknown, id, position, held});
}
void Input::queueJoystick(std::optional<Vec2> direction) {
    // down tells a released joystick from one held at the zero direction, as both carry the
    // position (0, 0).
    queue_.push_back({InputEvent::Kind::Joystick, Key::Unknown, 0, direction.value_or(Vec2(0)), direction.has_value()});
}

void Input::setScriptedJoystick(std::optional<Vec2> v) {
    scriptedJoystick_ = v;
    queueJoystick(v);
}

void Input::beginFrame(World&) {
    std::fill(std::begin(down_), std::end(down_), false);
    std::fill(std::begin(up_), std::end(up_), false);
    pointerDown_ = pointerUp_ = false;
    // An ended touch stays listed for the frame in which it ended and goes at the start of the
    // next.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == Touch::Phase::Ended; });
    for (Touch& t : touches_) {
        t.phase = Touch::Phase::Stationary;
        t.delta = {};
    }
    // feed runs before observe, so a recorder also sees replayed events.
    if (feed) feed(frame_, queue_);
    if (observe) observe(frame_, queue_);
    for (const InputEvent& e : queue_) apply(e);
    queue_.clear();
    ++frame_;
}

void Input::apply(const InputEvent& e) {
    switch (e.kind) {
        case InputEvent::Kind::Key: {
            const size_t k = size_t(e.key);
            // Compared with held_ before it is overwritten: a press and release in one queue set
            // both down_ and up_ and leave held_ false, while a repeated press sets neither.
            if (e.down && !held_[k]) down_[k] = true;
            if (!e.down && held_[k]) up_[k] = true;
            held_[k] = e.down;
            break;
        }
        case InputEvent::Kind::Pointer:
            pointerReported_ = true;
            pointer_ = e.position;
            if (e.down && !pointerHeld_) pointerDown_ = true;
            if (!e.down && pointerHeld_) pointerUp_ = true;
            pointerHeld_ = e.down;
            break;
        case InputEvent::Kind::Joystick:
            scriptedJoystick_ = e.down ? std::optional<Vec2>(e.position) : std::nullopt;
            break;
        case InputEvent::Kind::Touch: {
            auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == e.touchId; });
            if (it == touches_.end()) {
                if (e.down) touches_.push_back({e.touchId, e.position, {}, Touch::Phase::Began});
                break;
            }
            // Sums the moves of the frame: x going 10, 14, 20 gives a delta of 10.
            it->delta += e.position - it->position;
            it->position = e.position;
            if (!e.down) it->phase = Touch::Phase::Ended;
            else if (it->phase != Touch::Phase::Began) it->phase = Touch::Phase::Moved;
            break;
        }
    }
}

}  // namespace platform
