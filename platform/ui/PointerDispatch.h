#pragma once
// Turns pointer state into notifications: enter / exit as the hit object changes, down and up on
// press and release, click when released over the pressed listener without a drag, and begin
// drag / drag / end drag once the pointer moves past the drag threshold while held. Pointer 0 is
// the mouse or the first touch; each further touch is a pointer of its own.
#include <functional>
#include <map>
#include <optional>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerEvents.h"

namespace platform {
class GameObject;
class Input;
}  // namespace platform

namespace platform::ui {

class PointerDispatch {
  public:
    using HitTest = std::function<GameObject*(Vec2 screenPoint)>;

    void setDragThreshold(float pixels) { dragThreshold_ = pixels; }
    void update(const Input& input, const HitTest& hitTest);
    // Feeds one pointer directly (what update() does for each pointer of the input).
    void feed(int pointerId, Vec2 position, bool held, bool hovers, const HitTest& hitTest);
    bool isOverInterface(int pointerId) const;

  private:
    struct State {
        bool held = false;
        bool over = false;
        bool dragging = false;
        Vec2 position{0, 0};
        Vec2 pressPosition{0, 0};
        Ref<GameObject> hovered, pressed, clickTarget, dragTarget;
    };
    PointerEvent eventFor(int id, const State& s, Vec2 position) const;
    void hover(State& s, GameObject* now, const PointerEvent& e);
    void press(State& s, GameObject* hit, PointerEvent& e);
    void move(State& s, PointerEvent& e);
    void release(State& s, GameObject* hit, PointerEvent& e);

    float dragThreshold_ = 10;
    std::map<int, State> pointers_;
    std::optional<int> primaryTouch_;  // the touch id acting as pointer 0
};

}  // namespace platform::ui
