#pragma once
// Pointer notifications. A component takes a notification by deriving from its listener; each
// goes to the first object, from the hit element up through its parents, that has a listener
// for it. Positions are screen pixels from the top-left corner, as Input reports them.
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class GameObject;
}

namespace platform::ui {

struct PointerEvent {
    int pointerId = 0;  // 0: the mouse or first touch; others: further touches
    Vec2 position{0, 0};
    Vec2 delta{0, 0};          // since the last notification of this pointer
    Vec2 pressPosition{0, 0};  // where it went down
    bool dragging = false;
    Ref<GameObject> pressed;  // the object that took the down notification
    Ref<GameObject> over;     // the topmost element under the pointer now (a drop target)
};

class PointerEnterListener {
  public:
    virtual ~PointerEnterListener() = default;
    virtual void onPointerEnter(const PointerEvent&) = 0;
};
class PointerExitListener {
  public:
    virtual ~PointerExitListener() = default;
    virtual void onPointerExit(const PointerEvent&) = 0;
};
class PointerDownListener {
  public:
    virtual ~PointerDownListener() = default;
    virtual void onPointerDown(const PointerEvent&) = 0;
};
class PointerUpListener {
  public:
    virtual ~PointerUpListener() = default;
    virtual void onPointerUp(const PointerEvent&) = 0;
};
// A click is a press and release on the same listener without a drag in between.
class PointerClickListener {
  public:
    virtual ~PointerClickListener() = default;
    virtual void onPointerClick(const PointerEvent&) = 0;
};
// Drags begin once the pointer has moved past a small threshold while held.
class BeginDragListener {
  public:
    virtual ~BeginDragListener() = default;
    virtual void onBeginDrag(const PointerEvent&) = 0;
};
class DragListener {
  public:
    virtual ~DragListener() = default;
    virtual void onDrag(const PointerEvent&) = 0;
};
class EndDragListener {
  public:
    virtual ~EndDragListener() = default;
    virtual void onEndDrag(const PointerEvent&) = 0;
};

}  // namespace platform::ui
