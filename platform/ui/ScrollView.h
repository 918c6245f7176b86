#pragma once
// A content rectangle moved inside a clipped viewport, horizontally and/or vertically: dragged by
// the pointer, coasting with inertia after release, always kept inside its bounds. The
// normalised position is 0 at the left / bottom end and 1 at the right / top end.
#include "platform/core/Event.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

class ScrollView final : public Component,
                         public PointerDownListener,
                         public BeginDragListener,
                         public DragListener,
                         public EndDragListener {
  public:
    PLATFORM_TYPE()

    RectTransform* content() const { return content_.get(); }
    void setContent(RectTransform* r) { content_ = r; }
    // The viewport; its own rectangle when none is set.
    RectTransform* viewport() const;
    void setViewport(RectTransform* r) { viewport_ = r; }
    bool horizontal() const { return horizontal_; }
    bool vertical() const { return vertical_; }
    void setAxes(bool horizontal, bool vertical);
    bool inertia() const { return inertia_; }
    void setInertia(bool b) { inertia_ = b; }
    // The share of velocity kept after one second of coasting.
    float decelerationRate() const { return decelerationRate_; }
    void setDecelerationRate(float r);
    Vec2 velocity() const { return velocity_; }
    void stopMovement() { velocity_ = {0, 0}; }

    Vec2 normalizedPosition() const;
    void setNormalizedPosition(Vec2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void setHorizontalNormalizedPosition(float x);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void setVerticalNormalizedPosition(float y);

    Event<Vec2> onValueChanged;  // the normalised position after each move

    void lateUpdate() override;
    void onDisable() override;
    void onPointerDown(const PointerEvent&) override { stopMovement(); }
    void onBeginDrag(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onEndDrag(const PointerEvent&) override { dragging_ = false; }

  private:
    // The content's rectangle in the viewport's local space.
    UiRectF contentBounds() const;
    std::optional<Vec2> pointerInViewport(Vec2 screen) const;
    // Moves the content by `delta` in viewport space, kept inside its bounds; returns the part of
    // the move that was refused.
    Vec2 moveContent(Vec2 delta);
    Vec2 axisMask() const { return {horizontal_ ? 1.0f : 0.0f, vertical_ ? 1.0f : 0.0f}; }

    Ref<RectTransform> content_, viewport_;
    bool horizontal_ = true, vertical_ = true, inertia_ = true;
    float decelerationRate_ = 0.135f;
    bool dragging_ = false;
    bool movedThisFrame_ = false;  // a drag move arrived since the last late update
    Vec2 lastPointer_{0, 0};
    Vec2 velocity_{0, 0};
};

}  // namespace platform::ui
