#pragma once
// A row of skull icons, one per enemy of the level, each turning into a dead skull on a kill.
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace Vantorel {

struct SkullIcon {
    platform::Ref<platform::ui::RectTransform> iconRect;
    platform::Ref<platform::GameObject> childObject;
    platform::Ref<platform::ui::Image> iconImage;
    static const std::vector<platform::FieldInfo>& fields();
};

class KillCountText final : public platform::Component {
public:
    PLATFORM_TYPE()

    int killedCount = 0;

    void SetKillIcons(int enemyCount);
    void KilledEnemy();
    const std::vector<SkullIcon>& skullIcons() const { return _skullIcons; }

private:
    platform::Ref<platform::GameObject> _skullIconTemplate;
    platform::ui::SpriteSheet* _deadSkullSheet = nullptr;
    int _deadSkull = -1;  // sprite index in the sheet
    std::vector<SkullIcon> _skullIcons;
};

}  // namespace Vantorel
