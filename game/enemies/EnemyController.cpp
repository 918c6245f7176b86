#include "game/enemies/EnemyController.h"

#include "platform/core/World.h"

namespace Vantorel {

const platform::TypeInfo& EnemyController::type() {
    using platform::field;
    static const platform::TypeInfo info = platform::makeType<EnemyController, platform::Component>(
        "EnemyController",
        {field("_maxHealth", &EnemyController::_maxHealth), field("_currentHealth", &EnemyController::_currentHealth),
         field("_isDead", &EnemyController::_isDead), field("_deadDirection", &EnemyController::_deadDirection),
         field("_rigidBody", &EnemyController::_rigidBody)},
        {platform::method("TakeDamage", &EnemyController::TakeDamage),
         platform::method("SetDeadDirection", &EnemyController::SetDeadDirection),
         platform::method("AddForceDirection", &EnemyController::AddForceDirection)});
    return info;
}

void EnemyController::awake() { _currentHealth = _maxHealth; }

void EnemyController::TakeDamage(int damage, BulletType bulletType) {
    if (_isDead) return;
    _lastDamageType = bulletType;
    _currentHealth -= damage;
    if (_currentHealth <= 0) Die();
}

void EnemyController::AddForceDirection(platform::Vec3 explosionPosition) {
    if (!_rigidBody) _rigidBody = getComponent<platform::Rigidbody>();
    platform::Rigidbody* body = _rigidBody.get();
    if (!body) return;
    body->setIsKinematic(false);
    body->setUseGravity(true);
    body->addExplosionForce(10, explosionPosition, 6, 0, platform::ForceKind::Force);
    startRoutine(SettleAfterBlast(body));
}

platform::Routine EnemyController::SettleAfterBlast(platform::Ref<platform::Rigidbody> body) {
    co_await platform::WaitSeconds{0.8f};
    if (platform::Rigidbody* b = body.get()) {
        b->setIsKinematic(true);
        b->setUseGravity(false);
    }
}

void EnemyController::Die() {
    _currentHealth = 0;
    _isDead = true;
    OnDied.invoke(this);
    world().destroy(gameObject());
}

}  // namespace Vantorel
