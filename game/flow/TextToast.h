#pragma once
// A short message that pops up, rises and fades, then removes itself: the panel under the text
// grows and rises, the group over both fades.
#include <string>

#include "platform/core/Component.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Vantorel {

class TextToast final : public platform::Component {
  public:
    PLATFORM_TYPE()
    void Init(std::string message, float timeToShow);

  private:
    platform::Ref<platform::ui::Text> _text;
    platform::Ref<platform::ui::RectTransform> _panel;
    platform::Ref<platform::ui::CanvasGroup> _group;
};

}  // namespace Vantorel
