/*
 * Serves rows and columns with one algorithm: axis_ picks the vector component that runs along the
 * line, and 1 - axis_ the one across it. contentSize() measures the children, preferredSize() adds
 * the padding, and arrange() uses the same measure to align the block before it steps from child
 * to child.
 */
#include "platform/ui/LinearLayout.h"

#include <algorithm>

#include "platform/ui/RectTransform.h"

namespace platform::ui {

const TypeInfo& LinearLayout::type() {
    static const TypeInfo info = makeType<LinearLayout, LayoutGroup>(
        "LinearLayout", {field("spacing", &LinearLayout::spacing_)});
    return info;
}
const TypeInfo& HorizontalLayout::type() {
    static const TypeInfo info = makeType<HorizontalLayout, LinearLayout>("HorizontalLayout");
    return info;
}
const TypeInfo& VerticalLayout::type() {
    static const TypeInfo info = makeType<VerticalLayout, LinearLayout>("VerticalLayout");
    return info;
}

void LinearLayout::setSpacing(float s) {
    spacing_ = s;
    RectTransform::touch(*this);
}

Vec2 LinearLayout::contentSize() const {
    const int cross = 1 - axis_;
    Vec2 total{0, 0};
    const auto& children = layoutChildren();
    for (const RectTransform* c : children) {
        const Vec2 s = c->size();
        total[axis_] += s[axis_];
        total[cross] = std::max(total[cross], s[cross]);
    }
    // Children of 50 and 30 with spacing 10 take 90. The check matters because size() is unsigned,
    // and 0 - 1 would wrap to a huge number.
    if (!children.empty()) total[axis_] += spacing_ * float(children.size() - 1);
    return total;
}

Vec2 LinearLayout::preferredSize() const {
    return contentSize() + padding_.total();
}

void LinearLayout::arrange() {
    const int cross = 1 - axis_;
    const Vec2 content = contentSize();
    const Vec2 start = blockOffset(content);
    const float crossFraction = alignmentFraction(childAlignment_)[cross];
    float along = start[axis_];
    for (RectTransform* c : layoutChildren()) {
        const Vec2 s = c->size();
        Vec2 offset;
        offset[axis_] = along;
        // Across the line, each child is aligned within the largest one: in a block 100 high, a
        // child of 60 at fraction 0.5 sits 20 below the block's top.
        offset[cross] = start[cross] + (content[cross] - s[cross]) * crossFraction;
        c->placeInParent(offset, s);
        along += s[axis_] + spacing_;
    }
}

}  // namespace platform::ui
