#pragma once
// The number that pops out of a hit enemy: large at once, shrinking, fading in and rising, gone
// when the rise ends.
#include <string>

#include "platform/core/Component.h"

namespace platform::ui {
class Text;
class RectTransform;
}  // namespace platform::ui

namespace Vantorel {

class DamageText final : public platform::Component {
  public:
    PLATFORM_TYPE()

    static constexpr float kRiseTime = 0.5f;

    void SetText(const std::string& message, float fontSize, float showTime);

    void onDestroy() override;

  private:
    platform::Ref<platform::ui::Text> _text;
    platform::Ref<platform::ui::RectTransform> _transform;
};

}  // namespace Vantorel
