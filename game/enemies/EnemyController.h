#pragma once
// An enemy's health and death as the level flow sees them: it takes damage of a kind and, at
// zero health, raises OnDied once with itself and goes at the end of the frame.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "game/weapons/BulletType.h"

namespace Vantorel {

class EnemyController final : public platform::Component {
public:
    PLATFORM_TYPE()

    platform::Event<EnemyController*> OnDied;

    void TakeDamage(int damage, BulletType bulletType);
    int maxHealth() const { return _maxHealth; }
    int currentHealth() const { return _currentHealth; }
    bool isDead() const { return _isDead; }

    void awake() override;

private:
    void Die();

    int _maxHealth = 100;
    int _currentHealth = 0;
    bool _isDead = false;
    BulletType _lastDamageType = BulletType::Normal;
};

}  // namespace Vantorel
