#pragma once
// The physics layers the game's own code names; every other layer set is a designer's mask.
#include <string_view>

namespace Vantorel {

struct LayerList {
    // Player bullets, put there when fired.
    static constexpr std::string_view BULLET = "Bullet";
    // Enemy bullets, put there when fired.
    static constexpr std::string_view ENEMY_BULLET = "EnemyBullet";
    // Interface elements.
    static constexpr std::string_view UI = "UI";
};

}  // namespace Vantorel
