#include "game/player/PlayerShooting.h"

#include "game/player/PlayerController.h"

namespace Vantorel {

const platform::TypeInfo& PlayerShooting::type() {
    using platform::field;
    static const platform::TypeInfo info = platform::makeType<PlayerShooting, platform::Component>(
        "PlayerShooting",
        {field("_rangeIndicator", &PlayerShooting::_rangeIndicator),
         field("_reloadIndicator", &PlayerShooting::_reloadIndicator)},
        {platform::method("EnableRangeIndicator", &PlayerShooting::EnableRangeIndicator)});
    return info;
}

void PlayerShooting::Init(PlayerController* controller) { _playerController = controller; }

void PlayerShooting::RunInUpdate(platform::Vec2) {}

void PlayerShooting::OnPlayerDead() {
    if (auto* reload = _reloadIndicator.get()) reload->setActive(false);
}

void PlayerShooting::EnableRangeIndicator(bool value) {
    if (auto* range = _rangeIndicator.get()) range->setActive(value);
}

}  // namespace Vantorel
