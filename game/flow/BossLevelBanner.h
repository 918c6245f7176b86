#pragma once
// The intro banner of boss levels: two bands slide in, two texts cross the screen, all out again.
#include <functional>

#include "platform/core/Component.h"
#include "platform/ui/RectTransform.h"

namespace Vantorel {

class BossLevelBanner final : public platform::Component {
public:
    PLATFORM_TYPE()

    void ShowIndicator(std::function<void()> callback);

private:
    platform::Ref<platform::GameObject> _bossMainPanel;
    platform::Ref<platform::ui::RectTransform> _bossTopText, _bossBottomText;
    platform::Ref<platform::ui::RectTransform> _bossTopPanel, _bossBottomPanel;
};

}  // namespace Vantorel
