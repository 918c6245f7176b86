#include "game/enemies/EnemyController.h"

#include "platform/core/World.h"

namespace Vantorel {

const platform::TypeInfo& EnemyController::type() {
    using platform::field;
    static const platform::TypeInfo info = platform::makeType<EnemyController, platform::Component>(
        "EnemyController",
        {field("_maxHealth", &EnemyController::_maxHealth), field("_currentHealth", &EnemyController::_currentHealth),
         field("_isDead", &EnemyController::_isDead)},
        {platform::method("TakeDamage", &EnemyController::TakeDamage)});
    return info;
}

void EnemyController::awake() { _currentHealth = _maxHealth; }

void EnemyController::TakeDamage(int damage, BulletType bulletType) {
    if (_isDead) return;
    _lastDamageType = bulletType;
    _currentHealth -= damage;
    if (_currentHealth <= 0) Die();
}

void EnemyController::Die() {
    _currentHealth = 0;
    _isDead = true;
    OnDied.invoke(this);
    world().destroy(gameObject());
}

}  // namespace Vantorel
