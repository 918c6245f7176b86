/*
 * Turns a point or an element inside the scrolled content into a normalised scroll position, then
 * applies it at once or over several frames. Element targets are first converted to a point in
 * content units, so both kinds share the same arithmetic, done separately for each axis. The
 * smooth variants compute their target once at the start and hand it to one easing routine, so
 * content that moves or grows during the scroll is not followed.
 */
#include "game/weaponbar/ScrollViewFocusFunctions.h"

#include <algorithm>

#include "platform/core/World.h"

namespace Vantorel {

using platform::Vec2;
using platform::ui::RectTransform;
using platform::ui::ScrollView;

namespace {

// One axis: the share of the scrollable length that puts the point mid-viewport.
float focusedAxis(float point, float content, float scale, float viewport, float current) {
    const float scaledContent = content * scale;
    // With no hidden length the divisor below would be zero or negative, so content that fits
    // keeps its position.
    if (scaledContent <= viewport) return current;
    // Content 1000 long in a viewport of 400 can scroll by 600: point 500 gives (500 - 200) / 600
    // = 0.5, while point 100 gives a negative share and is clamped to 0.
    return std::clamp((point * scale - viewport * 0.5f) / (scaledContent - viewport), 0.0f, 1.0f);
}

}  // namespace

Vec2 ScrollViewFocusFunctions::CalculateFocusedScrollPosition(const ScrollView& scrollView,
                                                              Vec2 focusPoint) {
    Vec2 result = scrollView.normalizedPosition();
    const RectTransform* content = scrollView.content();
    const RectTransform* viewport = content ? content->parentRect() : nullptr;
    if (!viewport) return result;
    const Vec2 contentSize = content->size();
    const platform::Vec3 scale = content->transform().localScale();
    const Vec2 viewportSize = viewport->size();
    if (scrollView.horizontal())
        result.x = focusedAxis(focusPoint.x, contentSize.x, scale.x, viewportSize.x, result.x);
    if (scrollView.vertical())
        result.y = focusedAxis(focusPoint.y, contentSize.y, scale.y, viewportSize.y, result.y);
    return result;
}

Vec2 ScrollViewFocusFunctions::CalculateFocusedScrollPosition(const ScrollView& scrollView,
                                                              const RectTransform& item) {
    const RectTransform* content = scrollView.content();
    if (!content) return scrollView.normalizedPosition();
    const Vec2 inContent = content->worldToLocal(item.localToWorld(item.rect().center()));
    // The local point is measured from the content's pivot; adding size times pivot measures it
    // from the lower-left corner. With width 1000 and pivot 0.5, a local x of -200 becomes 300.
    return CalculateFocusedScrollPosition(scrollView,
                                          inContent + content->size() * content->pivot());
}

void ScrollViewFocusFunctions::FocusAtPoint(ScrollView& scrollView, Vec2 focusPoint) {
    scrollView.setNormalizedPosition(CalculateFocusedScrollPosition(scrollView, focusPoint));
}

void ScrollViewFocusFunctions::FocusOnItem(ScrollView& scrollView, const RectTransform& item) {
    scrollView.setNormalizedPosition(CalculateFocusedScrollPosition(scrollView, item));
}

platform::Routine ScrollViewFocusFunctions::LerpToScrollPositionRoutine(
    platform::Ref<ScrollView> scrollView, Vec2 targetNormalizedPos, float speed) {
    ScrollView* view = scrollView.get();
    if (!view) co_return;
    const Vec2 start = view->normalizedPosition();
    float t = 0;
    while (t < 1) {
        view = scrollView.get();
        if (!view) co_return;
        // Ease-out: at t = 0.5 the scroll has already covered 0.75 of the way.
        const float eased = 1 - (1 - t) * (1 - t);
        view->setNormalizedPosition(start + (targetNormalizedPos - start) * eased);
        co_await platform::NextFrame{};
        // The view may have been destroyed during the wait, so it is fetched again before use.
        view = scrollView.get();
        if (!view) co_return;
        t += speed * view->world().time().unscaledDeltaTime;
    }
    // The loop ends without drawing t = 1, so the exact target is set here.
    view->setNormalizedPosition(targetNormalizedPos);
}

platform::Routine ScrollViewFocusFunctions::FocusAtPointRoutine(
    platform::Ref<ScrollView> scrollView, Vec2 focusPoint, float speed) {
    const ScrollView* view = scrollView.get();
    if (!view) co_return;
    co_await LerpToScrollPositionRoutine(scrollView,
                                         CalculateFocusedScrollPosition(*view, focusPoint), speed);
}

platform::Routine ScrollViewFocusFunctions::FocusOnItemRoutine(platform::Ref<ScrollView> scrollView,
                                                               platform::Ref<RectTransform> item,
                                                               float speed) {
    const ScrollView* view = scrollView.get();
    const RectTransform* rect = item.get();
    if (!view || !rect) co_return;
    co_await LerpToScrollPositionRoutine(scrollView, CalculateFocusedScrollPosition(*view, *rect),
                                         speed);
}

}  // namespace Vantorel
