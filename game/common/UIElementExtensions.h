#pragma once
// World rectangles of interface elements and their overlap test (the bin and the grids use it).
#include "platform/ui/RectTransform.h"

namespace Vantorel {

struct WorldRectF {
    float x = 0, y = 0, width = 0, height = 0;
};

class UIElementExtensions {
public:
    // Size delta times the world scale, centred on the rectangle's centre in world space; the
    // pivot does not enter it.
    static WorldRectF WorldRect(const platform::ui::RectTransform& element);
    // Strict: rectangles that only touch do not overlap.
    static bool Overlaps(const platform::ui::RectTransform& a, const platform::ui::RectTransform& b,
                         bool allowInverse = false);
};

}  // namespace Vantorel
