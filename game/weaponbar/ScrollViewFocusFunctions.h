#pragma once
// Scrolling a scroll view so that a point or an interface element sits in the middle of its
// viewport: at once, or smoothly with an ease-out in real time.
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"

namespace Vantorel {

class ScrollViewFocusFunctions {
  public:
    // The normalised position that centres `focusPoint` (content units from the content's
    // lower-left corner). An axis that does not scroll, or whose content fits, keeps its value.
    static platform::Vec2 CalculateFocusedScrollPosition(const platform::ui::ScrollView& scrollView,
                                                         platform::Vec2 focusPoint);
    static platform::Vec2 CalculateFocusedScrollPosition(const platform::ui::ScrollView& scrollView,
                                                         const platform::ui::RectTransform& item);
    static void FocusAtPoint(platform::ui::ScrollView& scrollView, platform::Vec2 focusPoint);
    static void FocusOnItem(platform::ui::ScrollView& scrollView,
                            const platform::ui::RectTransform& item);

    // Start these on a component: at speed 2 a scroll takes half a second of real time.
    static platform::Routine LerpToScrollPositionRoutine(
        platform::Ref<platform::ui::ScrollView> scrollView, platform::Vec2 targetNormalizedPos,
        float speed);
    static platform::Routine FocusAtPointRoutine(platform::Ref<platform::ui::ScrollView> scrollView,
                                                 platform::Vec2 focusPoint, float speed);
    static platform::Routine FocusOnItemRoutine(platform::Ref<platform::ui::ScrollView> scrollView,
                                                platform::Ref<platform::ui::RectTransform> item,
                                                float speed);
};

}  // namespace Vantorel
