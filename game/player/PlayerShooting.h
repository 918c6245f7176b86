#pragma once
// Targeting and shooting as far as movement and the level flow need them: the direction to the
// targeted enemy (none yet) and the range indicator.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace Vantorel {

class PlayerController;

class PlayerShooting final : public platform::Component {
public:
    PLATFORM_TYPE()

    void Init(PlayerController* controller);
    // The unit direction to the targeted enemy, or zero when none is targeted.
    platform::Vec3 CurrentTargetDirection() const { return platform::Vec3(0); }
    void RunInUpdate(platform::Vec2 input);
    void OnPlayerDead();
    void EnableRangeIndicator(bool value);

private:
    platform::Ref<PlayerController> _playerController;
    platform::Ref<platform::GameObject> _rangeIndicator;
    platform::Ref<platform::GameObject> _reloadIndicator;
};

}  // namespace Vantorel
