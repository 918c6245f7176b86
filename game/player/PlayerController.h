#pragma once
// The player's root component: sets up health, shooting and movement, runs movement in the
// physics step and input, following, turning and shooting each frame, and stops them while the
// player is dead, the level has ended or the backpack is open.
#include "platform/core/Component.h"

namespace Vantorel {

class PlayerMovement;
class PlayerShooting;
class PlayerAnimation;
class PlayerHealth;
class CameraFollow;

class PlayerController final : public platform::Component {
  public:
    PLATFORM_TYPE()

    platform::Ref<PlayerMovement> playerMovement;
    platform::Ref<PlayerShooting> playerShooting;
    platform::Ref<PlayerAnimation> playerAnimation;
    platform::Ref<PlayerHealth> playerHealth;
    platform::Ref<CameraFollow> cameraFollow;
    bool isInCombat = false;
    bool isOpeningIventroy = false;
    bool gameEnded = false;

    void start() override;
    void fixedUpdate() override;
    void update() override;

    bool CannotMove() const;
    void TakeDamage(int damage);
    void DisableRotateObject();
    void SetIsOpeningInventory(bool value);
    void PlayerHealth_OnDead();

    // The level's end, as the game flow tells it; each part of the player does its share.
    // Play stops (no joystick) when the level is won or lost.
    void OnGameEnd();
    // Won: the player stops fighting and being followed, and walks (moved by the caller) out.
    void BeginExitWalk();
    // The health carried into the next level, or none after a loss.
    void OnLevelWon();
    void OnLevelFailed();
};

}  // namespace Vantorel
