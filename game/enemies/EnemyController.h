#pragma once
// An enemy's health and death as the level flow sees them: it takes damage of a kind and, at
// zero health, raises OnDied once with itself and goes at the end of the frame.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Routine.h"
#include "platform/physics/Rigidbody.h"
#include "game/weapons/BulletType.h"

namespace Vantorel {

class EnemyController final : public platform::Component {
public:
    PLATFORM_TYPE()

    platform::Event<EnemyController*> OnDied;

    void TakeDamage(int damage, BulletType bulletType);
    void SetDeadDirection(platform::Vec3 direction) { _deadDirection = direction; }
    platform::Vec3 deadDirection() const { return _deadDirection; }
    // A grenade's push: the body is simulated for a moment and thrown away from the blast.
    void AddForceDirection(platform::Vec3 explosionPosition);
    int maxHealth() const { return _maxHealth; }
    int currentHealth() const { return _currentHealth; }
    bool isDead() const { return _isDead; }
    BulletType lastDamageType() const { return _lastDamageType; }

    void awake() override;

private:
    void Die();
    platform::Routine SettleAfterBlast(platform::Ref<platform::Rigidbody> body);

    int _maxHealth = 100;
    int _currentHealth = 0;
    bool _isDead = false;
    BulletType _lastDamageType = BulletType::Normal;
    platform::Vec3 _deadDirection{0};
    platform::Ref<platform::Rigidbody> _rigidBody;
};

}  // namespace Vantorel
