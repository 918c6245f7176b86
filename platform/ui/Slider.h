#pragma once
// A value in a range, shown by a fill rectangle stretched to the value (and an optional handle);
// dragging along it sets the value when it is interactable.
#include "platform/core/Event.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

enum class SliderDirection { LeftToRight, BottomToTop };

class Slider final : public Component, public PointerDownListener, public DragListener {
  public:
    PLATFORM_TYPE()

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void setRange(float min, float max);
    bool wholeNumbers() const { return wholeNumbers_; }
    void setWholeNumbers(bool b);
    float value() const { return value_; }
    void setValue(float v);  // clamped to the range
    float normalizedValue() const;
    void setNormalizedValue(float t);
    bool interactable() const { return interactable_; }
    void setInteractable(bool b) { interactable_ = b; }
    void setFillRect(RectTransform* r);
    void setHandleRect(RectTransform* r);

    Event<float> onValueChanged;

    void start() override { refresh(); }
    void onPointerDown(const PointerEvent& e) override { follow(e); }
    void onDrag(const PointerEvent& e) override { follow(e); }

  private:
    void refresh();
    void follow(const PointerEvent& e);
    float constrain(float v) const;

    float min_ = 0, max_ = 1;
    bool wholeNumbers_ = false;
    float value_ = 0;
    bool interactable_ = true;
    SliderDirection direction_ = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect_, handleRect_;
};

}  // namespace platform::ui

template <>
struct platform::EnumNames<platform::ui::SliderDirection> {
    static constexpr bool defined = true;
    static constexpr std::array<std::pair<std::string_view, int64_t>, 2> names{
        {{"LeftToRight", 0}, {"BottomToTop", 1}}};
};
