#pragma once
// The floating on-screen joystick. It sits on a zone rectangle (an image that takes hits, drawn
// or transparent); where a finger goes down in the zone the base appears, and the knob follows
// the finger within `radius` of it. The direction has length at most 1. A direction set by a
// script wins; without a finger down, WASD and the arrow keys steer. Hidden with its object,
// it reports no direction.
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

class TouchJoystick final : public Component,
                            public PointerDownListener,
                            public DragListener,
                            public PointerUpListener {
  public:
    PLATFORM_TYPE()

    Vec2 direction() const;
    // The finger's share only (no script, no keys).
    Vec2 touchDirection() const { return touch_; }
    float radius() const { return radius_; }
    void setRadius(float r);
    void setParts(RectTransform* base, RectTransform* knob);
    bool keyboard() const { return keyboard_; }
    void setKeyboard(bool b) { keyboard_ = b; }

    void start() override;
    void onDisable() override;
    void onPointerDown(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;

  private:
    Vec2 keyDirection() const;
    void follow(Vec2 screen);
    void showBase(bool shown);

    Ref<RectTransform> base_, knob_;
    float radius_ = 120;
    bool keyboard_ = true;
    int pointer_ = -1;  // the pointer steering now
    Vec2 touch_{0, 0};
};

}  // namespace platform::ui
