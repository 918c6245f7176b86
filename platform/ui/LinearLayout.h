#pragma once
// Children in a row (HorizontalLayout) or a column (VerticalLayout), in sibling order, each at
// its own size, with spacing between them and the block aligned in the padded rectangle.
#include "platform/ui/LayoutGroup.h"

namespace platform::ui {

class LinearLayout : public LayoutGroup {
  public:
    PLATFORM_TYPE()

    float spacing() const { return spacing_; }
    void setSpacing(float s);

    Vec2 preferredSize() const override;
    void arrange() override;

  protected:
    explicit LinearLayout(int axis) : axis_(axis) {}

  private:
    Vec2 contentSize() const;

    int axis_;  // 0: left to right, 1: top to bottom
    float spacing_ = 0;
};

class HorizontalLayout final : public LinearLayout {
  public:
    PLATFORM_TYPE()
    HorizontalLayout() : LinearLayout(0) {}
};

class VerticalLayout final : public LinearLayout {
  public:
    PLATFORM_TYPE()
    VerticalLayout() : LinearLayout(1) {}
};

}  // namespace platform::ui
