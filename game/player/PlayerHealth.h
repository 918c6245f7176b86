#pragma once
// The player's health as the level flow needs it: damage, death (which fails the level) and the
// health carried into the next level.
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace Vantorel {

class PlayerController;

class PlayerHealth final : public platform::Component {
public:
    PLATFORM_TYPE()

    inline static const char* PLAYER_HEALTH_KEY = "PlayerHealth";

    platform::Event<> OnDead;
    bool isDead = false;

    void Init(PlayerController* controller);
    void TakeDamage(int damage);
    void SetDeadDirection(platform::Vec3 deadDirection) { _deadDirection = deadDirection; }
    platform::Vec3 deadDirection() const { return _deadDirection; }
    void SaveHealthForNextLevel();
    void ResetLastSavedHealth();
    int currentHealth() const { return _currentHealth; }

private:
    int _maxHealth = 100;
    int _currentHealth = 0;
    platform::Vec3 _deadDirection{0};
    platform::Ref<PlayerController> _playerController;
};

}  // namespace Vantorel
