#pragma once
// The tags by which colliders are told apart throughout the game.
#include <string_view>

namespace Vantorel {

struct TagList {
    // The player's hit collider.
    static constexpr std::string_view PLAYER = "Player";
    // The collider of the player's physics body.
    static constexpr std::string_view PLAYER_BODY = "PlayerRb";
    // An enemy's hit collider, on a direct child of the object holding the EnemyController.
    static constexpr std::string_view ENEMY = "Enemy";
    // Every bullet, the player's and the enemies'.
    static constexpr std::string_view BULLET = "Bullet";
    static constexpr std::string_view RAGDOLL = "Ragdoll";
};

}  // namespace Vantorel
