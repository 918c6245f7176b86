/*
 * Builds axis-aligned world boxes for interface elements and tests two of them for overlap; the
 * box stays upright even when the element is rotated.
 */
#include "game/common/UIElementExtensions.h"

#include <algorithm>

namespace Vantorel {

WorldRectF UIElementExtensions::WorldRect(const platform::ui::RectTransform& element) {
    const platform::Vec3 scale = element.transform().lossyScale();
    const float w = element.sizeDelta().x * scale.x;
    const float h = element.sizeDelta().y * scale.y;
    const platform::Vec3 centre = element.localToWorld(element.rect().center());
    return {centre.x - w / 2, centre.y - h / 2, w, h};
}

namespace {
// A negative world scale gives a negative size, with x on the far edge: x 10 and width -4 become x
// 6 and width 4.
WorldRectF normalised(WorldRectF r) {
    if (r.width < 0) {
        r.x += r.width;
        r.width = -r.width;
    }
    if (r.height < 0) {
        r.y += r.height;
        r.height = -r.height;
    }
    return r;
}
}  // namespace

bool UIElementExtensions::Overlaps(const platform::ui::RectTransform& a, const platform::ui::RectTransform& b,
                                   bool allowInverse) {
    WorldRectF ra = WorldRect(a), rb = WorldRect(b);
    if (allowInverse) {
        ra = normalised(ra);
        rb = normalised(rb);
    }
    // Without normalising, a mirrored box passes on an axis only if an unmirrored other box
    // reaches past both its edges.
    return rb.x < ra.x + ra.width && rb.x + rb.width > ra.x && rb.y < ra.y + ra.height && rb.y + rb.height > ra.y;
}

}  // namespace Vantorel
