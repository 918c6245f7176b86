/*
 * Keeps a number within a range and mirrors it in the anchors of two optional rectangles. Setters
 * and pointer input end in setValue, which constrains and stores the number, refreshes the anchors
 * and then tells listeners. The range setters pass the current value through it again, so
 * narrowing the range can itself move the value and raise the event.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiSystem.h"

namespace platform::ui {

const TypeInfo& Slider::type() {
    static const TypeInfo info = makeType<Slider, Component>(
        "Slider",
        {field("minValue", &Slider::min_), field("maxValue", &Slider::max_),
         field("wholeNumbers", &Slider::wholeNumbers_), field("direction", &Slider::direction_),
         field("interactable", &Slider::interactable_), field("fillRect", &Slider::fillRect_),
         field("handleRect", &Slider::handleRect_),
         property("value", &Slider::value, &Slider::setValue)},
        {method("SetValue", &Slider::setValue)});
    return info;
}

void Slider::setRange(float min, float max) {
    if (max < min) {
        logf("Slider {}: range {}..{} is reversed, swapping", gameObject().path(), min, max);
        std::swap(min, max);
    }
    min_ = min;
    max_ = max;
    setValue(value_);
}

void Slider::setWholeNumbers(bool b) {
    wholeNumbers_ = b;
    setValue(value_);
}

float Slider::constrain(float v) const {
    // std::clamp needs min_ <= max_, which is why setRange swaps reversed bounds.
    v = std::clamp(v, min_, max_);
    return wholeNumbers_ ? std::round(v) : v;
}

void Slider::setValue(float v) {
    v = constrain(v);
    // The anchors are refreshed even for an unchanged value, since the range may have moved: 5 is
    // halfway in 0..10 but a quarter in 0..20.
    if (v == value_) return refresh();
    value_ = v;
    refresh();
    onValueChanged.invoke(value_);
}

float Slider::normalizedValue() const {
    // An empty range gives 0 instead of dividing by zero.
    return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f;
}
void Slider::setNormalizedValue(float t) {
    setValue(platform::lerp(min_, max_, t));
}

void Slider::setFillRect(RectTransform* r) {
    fillRect_ = r;
    refresh();
}
void Slider::setHandleRect(RectTransform* r) {
    handleRect_ = r;
    refresh();
}

void Slider::refresh() {
    const int axis = direction_ == SliderDirection::LeftToRight ? 0 : 1;
    const float t = normalizedValue();
    if (RectTransform* fill = fillRect_.get()) {
        // Only the sliding axis is replaced; the other keeps its anchors.
        Vec2 lo = fill->anchorMin(), hi = fill->anchorMax();
        lo[axis] = 0;
        hi[axis] = t;
        fill->setAnchorMin(lo);
        fill->setAnchorMax(hi);
    }
    if (RectTransform* handle = handleRect_.get()) {
        Vec2 lo = handle->anchorMin(), hi = handle->anchorMax();
        lo[axis] = hi[axis] = t;
        handle->setAnchorMin(lo);
        handle->setAnchorMax(hi);
    }
}

// The value under the pointer, along the fill's parent (the slider's track).
void Slider::follow(const PointerEvent& e) {
    if (!interactable_ || !CanvasGroup::allowsInteraction(gameObject())) return;
    RectTransform* fill = fillRect_.get();
    // Measured on the parent because the fill itself grows and shrinks with the value.
    RectTransform* track = fill ? fill->parentRect() : getComponent<RectTransform>();
    UiSystem* ui = UiSystem::current();
    if (!track || !ui) return;
    const auto local = ui->screenToLocal(*track, e.position);
    if (!local) return;
    const int axis = direction_ == SliderDirection::LeftToRight ? 0 : 1;
    const UiRectF r = track->rect();
    // With r.min at -100 and a size of 200, a local 50 gives 0.75.
    if (r.size[axis] > 0) setNormalizedValue(((*local)[axis] - r.min[axis]) / r.size[axis]);
}

}  // namespace platform::ui
