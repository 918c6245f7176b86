#pragma once
// A short message that pops up, rises and fades, then removes itself.
#include <string>

#include "platform/core/Component.h"
#include "platform/ui/Text.h"

namespace Vantorel {

class TextToast final : public platform::Component {
public:
    PLATFORM_TYPE()
    void Init(std::string message, float timeToShow);

private:
    platform::Ref<platform::ui::Text> _text;
};

}  // namespace Vantorel
