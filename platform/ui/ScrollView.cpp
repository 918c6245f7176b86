/*
 * Moves a content rectangle within a viewport by drags, coasting and set positions, all of which
 * go through moveContent(), which clamps the step and returns the part refused. Drag events turn
 * pointer positions into viewport space and build up a smoothed velocity; after release
 * lateUpdate() spends that velocity frame by frame. The content's bounds are measured from its
 * world corners at each use, so there are no stored bounds to refresh.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/UiSystem.h"

namespace platform::ui {

namespace {
// Decay by a factor only approaches zero, so a cutoff has to end it.
constexpr float kStopSpeed = 1.0f;  // units per second under which coasting ends
}

const TypeInfo& ScrollView::type() {
    static const TypeInfo info = makeType<ScrollView, Component>(
        "ScrollView",
        {field("content", &ScrollView::content_), field("viewport", &ScrollView::viewport_),
         field("horizontal", &ScrollView::horizontal_), field("vertical", &ScrollView::vertical_),
         field("inertia", &ScrollView::inertia_),
         field("decelerationRate", &ScrollView::decelerationRate_)});
    return info;
}

RectTransform* ScrollView::viewport() const {
    RectTransform* v = viewport_.get();
    return v ? v : getComponent<RectTransform>();
}

// Masks drag moves only; setNormalizedPosition() works on both axes regardless.
void ScrollView::setAxes(bool horizontal, bool vertical) {
    horizontal_ = horizontal;
    vertical_ = vertical;
}

void ScrollView::setDecelerationRate(float r) {
    if (r < 0 || r > 1) {
        logf("ScrollView {}: deceleration rate {} outside 0..1, clamped", gameObject().path(), r);
        r = clamp01(r);
    }
    decelerationRate_ = r;
}

UiRectF ScrollView::contentBounds() const {
    const RectTransform* c = content_.get();
    const RectTransform* v = viewport();
    if (!c || !v) return {};
    // Starts inside out so the first corner replaces both; all four are visited because a turned
    // content can have its extremes at other corners.
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (const Vec3& corner : c->worldCorners()) {
        const Vec2 p = v->worldToLocal(corner);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo, hi - lo};
}

Vec2 ScrollView::normalizedPosition() const {
    const RectTransform* v = viewport();
    if (!v || !content_) return {0, 0};
    const UiRectF view = v->rect(), bounds = contentBounds();
    Vec2 out{0, 0};
    for (int axis = 0; axis < 2; ++axis) {
        const float room = bounds.size[axis] - view.size[axis];
        // A view from 0 to 100 and content from -50 to 250 leave a room of 200, giving 0.25.
        // Content that fits reads 0, which also avoids dividing by zero.
        if (room > 1e-4f) out[axis] = (view.min[axis] - bounds.min[axis]) / room;
    }
    return out;
}

void ScrollView::setNormalizedPosition(Vec2 p) {
    const RectTransform* v = viewport();
    if (!v || !content_) return;
    const UiRectF view = v->rect(), bounds = contentBounds();
    Vec2 delta{0, 0};
    for (int axis = 0; axis < 2; ++axis) {
        const float room = std::max(0.0f, bounds.size[axis] - view.size[axis]);
        delta[axis] = view.min[axis] - clamp01(p[axis]) * room - bounds.min[axis];
    }
    moveContent(delta);
}

void ScrollView::setHorizontalNormalizedPosition(float x) {
    setNormalizedPosition({x, normalizedPosition().y});
}
void ScrollView::setVerticalNormalizedPosition(float y) {
    setNormalizedPosition({normalizedPosition().x, y});
}

Vec2 ScrollView::moveContent(Vec2 delta) {
    RectTransform* c = content_.get();
    const RectTransform* v = viewport();
    if (!c || !v) return delta;
    const UiRectF view = v->rect(), bounds = contentBounds();
    Vec2 allowed = delta;
    for (int axis = 0; axis < 2; ++axis) {
        // The content's lower-left corner stays where the content covers the view, or, when it
        // is smaller, where it lies inside the view.
        const float a = view.min[axis], b = view.max()[axis] - bounds.size[axis];
        // For a view from 0 to 100, content 300 long may have its lower edge in -200..0 and
        // content 40 long in 0..60. From -180, a step of -50 stops at -200, so -20 is moved and
        // -30 refused.
        const float target =
            std::clamp(bounds.min[axis] + delta[axis], std::min(a, b), std::max(a, b));
        allowed[axis] = target - bounds.min[axis];
    }
    if (allowed != Vec2(0, 0)) {
        // Under a parent rectangle the setter moves the Transform at once, so normalizedPosition()
        // already reads the new place.
        c->setAnchoredPosition(c->anchoredPosition() + allowed);
        onValueChanged.invoke(normalizedPosition());
    }
    return delta - allowed;
}

std::optional<Vec2> ScrollView::pointerInViewport(Vec2 screen) const {
    UiSystem* ui = UiSystem::current();
    const RectTransform* v = viewport();
    if (!ui || !v) return std::nullopt;
    return ui->screenToLocal(*v, screen);
}

void ScrollView::onBeginDrag(const PointerEvent& e) {
    const auto p = pointerInViewport(e.position);
    if (!p) return;
    dragging_ = true;
    lastPointer_ = *p;
    velocity_ = {0, 0};
}

void ScrollView::onDrag(const PointerEvent& e) {
    const auto p = pointerInViewport(e.position);
    if (!dragging_ || !p) return;
    const Vec2 delta = (*p - lastPointer_) * axisMask();
    // Advanced even when moveContent() refuses the step, so dragging back from an end moves the
    // content at once.
    lastPointer_ = *p;
    moveContent(delta);
    // Smoothed over the last few frames' moves, so a release after a pause does not fling.
    const float dt = std::max(world().time().unscaledDeltaTime, 1e-3f);
    // From rest, 10 units in 0.02 s are a speed of 500, of which 0.6 is taken: 300. Two still
    // frames then leave 120 and 48.
    velocity_ = glm::mix(velocity_, delta / dt, 0.6f);
    movedThisFrame_ = true;
}

void ScrollView::lateUpdate() {
    // A frame with the finger held still counts as a move of nothing, so a pause before the lift
    // stops the content where it is.
    if (dragging_ && !std::exchange(movedThisFrame_, false))
        velocity_ = glm::mix(velocity_, Vec2(0, 0), 0.6f);
    if (dragging_ || !inertia_ || glm::length(velocity_) < kStopSpeed) {
        if (!dragging_) velocity_ = {0, 0};
        return;
    }
    const float dt = world().time().unscaledDeltaTime;
    // The exponent makes the slowdown independent of frame rate: at a rate of 0.135, half a second
    // keeps about 0.37 however it is split into frames.
    velocity_ *= float(std::pow(double(decelerationRate_), double(dt)));
    const Vec2 refused = moveContent(velocity_ * dt);
    // Coasting into an end stops that axis (rounding aside).
    for (int axis = 0; axis < 2; ++axis)
        if (std::abs(refused[axis]) > 1e-3f) velocity_[axis] = 0;
}

// Without this, a drag or coast cut off by disabling could carry on once enabled again.
void ScrollView::onDisable() {
    dragging_ = false;
    velocity_ = {0, 0};
}

}  // namespace platform::ui
