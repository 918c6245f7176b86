#pragma once
// The base of components that place their active children: padding, spacing and the alignment
// of the children's block inside the rectangle. The layout pass asks for the preferred size
// (content fitters) and then for the placement.
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Alignment.h"

namespace platform::ui {

class RectTransform;

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
    Vec2 total() const { return {left + right, top + bottom}; }
    static const std::vector<FieldInfo>& fields();
    friend bool operator==(const Padding&, const Padding&) = default;
};

class LayoutGroup : public Component {
  public:
    PLATFORM_TYPE()

    const Padding& padding() const { return padding_; }
    void setPadding(const Padding& p);
    Alignment childAlignment() const { return childAlignment_; }
    void setChildAlignment(Alignment a);

    virtual Vec2 preferredSize() const = 0;
    virtual void arrange() = 0;

    void onEnable() override;
    void onDisable() override;

  protected:
    // The active children's rectangles, refilled on each call into storage kept between calls
    // (the layout pass runs whenever a text changes).
    const std::vector<RectTransform*>& layoutChildren() const;
    Vec2 ownSize() const;
    // The upper-left offset of a block of `content` size inside the padded rectangle.
    Vec2 blockOffset(Vec2 content) const;

    Padding padding_;
    Alignment childAlignment_ = Alignment::UpperLeft;

  private:
    mutable std::vector<RectTransform*> children_;
};

}  // namespace platform::ui
