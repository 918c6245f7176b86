/*
 * Works on events instead of polling: awake subscribes to the radius component's enter and exit
 * events, and Shoot switches flame and volume together. Entry starts the burn, listens for the
 * enemy's death and records its fire effect; exit and death both drop that subscription and the
 * record. Switching the volume off reports an exit for each enemy listed in it, so Shoot(false)
 * leads back into StopDamagingEnemy, which calls Shoot(false) itself.
 */
#include "game/weapons/FlameThrower.h"

#include <algorithm>

#include "game/enemies/EnemyController.h"
#include "game/player/PlayerShooting.h"
#include "game/weaponbar/WeaponButton.h"
#include "game/weapons/FlameThrowerRadius.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace Vantorel {

using platform::render::ParticleSystem;

const platform::TypeInfo& FlameThrower::type() {
    using platform::field;
    using F = FlameThrower;
    static const platform::TypeInfo info = platform::makeType<FlameThrower, platform::Component>(
        "FlameThrower",
        {field("_shootingParticle", &F::_shootingParticle),
         field("_onFireTemplate", &F::_onFireTemplate), field("_attackRadius", &F::_attackRadius),
         field("buringDPS", &F::buringDPS), field("burnDuration", &F::burnDuration)},
        {platform::method("Shoot", &F::Shoot)});
    return info;
}

void FlameThrower::awake() {
    FlameThrowerRadius* radius = _attackRadius.get();
    // Without a volume no enemy event can arrive; Shoot and isShooting test the reference again,
    // so they still work.
    if (!radius) {
        platform::logf("FlameThrower {}: _attackRadius is not set; the flame burns nothing",
                       gameObject().path());
        return;
    }
    radius->OnEnemyEnteredRadius.subscribe(*this, &FlameThrower::StartDamagingEnemy);
    radius->OnEnemyExitedRadius.subscribe(*this, &FlameThrower::StopDamagingEnemy);
}

void FlameThrower::Shoot(bool value) {
    if (ParticleSystem* flame = _shootingParticle.get()) flame->gameObject().setActive(value);
    if (FlameThrowerRadius* radius = _attackRadius.get()) radius->gameObject().setActive(value);
}

// Reads the volume's own switch, not the particle's: with no volume set this is false even after
// Shoot(true) has shown the flame.
bool FlameThrower::isShooting() const {
    const FlameThrowerRadius* radius = _attackRadius.get();
    return radius && radius->gameObject().activeSelf();
}

// The ammunition counts enemies set on fire, not time.
void FlameThrower::StartDamagingEnemy(EnemyController* enemy) {
    if (!enemy) return;
    enemy->StartBurning(buringDPS);
    enemy->OnDied.subscribe(*this, &FlameThrower::HandleEnemyDeath);
    ParticleSystem* fire = nullptr;
    if (const ParticleSystem* templ = _onFireTemplate.get()) {
        fire = &world().instantiate(*templ, &enemy->transform());
        fire->transform().setLocalPosition(platform::Vec3(0));
        fire->setLoop(true);
        fire->play();
    }
    if (PlayerShooting* shooting = PlayerShooting::OfGame())
        if (WeaponButton* button = shooting->currentWeaponButton.get())
            button->DecreaseBulletCount();
    // At most one entry per enemy, so takeRecord may stop at the first match. Without a template
    // the entry holds a null effect.
    const auto recorded = std::find_if(enemyParticleSystems.begin(), enemyParticleSystems.end(),
                                       [enemy](const auto& entry) { return entry.first == enemy; });
    if (recorded == enemyParticleSystems.end()) enemyParticleSystems.emplace_back(enemy, fire);
}

ParticleSystem* FlameThrower::takeRecord(EnemyController* enemy) {
    const auto recorded = std::find_if(enemyParticleSystems.begin(), enemyParticleSystems.end(),
                                       [enemy](const auto& entry) { return entry.first == enemy; });
    if (recorded == enemyParticleSystems.end()) return nullptr;
    // Read before the erase, which invalidates the iterator.
    ParticleSystem* fire = recorded->second.get();
    enemyParticleSystems.erase(recorded);
    return fire;
}

// The enemy is not put out: its fire effect stays and it burns until it dies.
void FlameThrower::StopDamagingEnemy(EnemyController* enemy) {
    Shoot(false);
    if (!enemy) return;
    // From here on this enemy's death no longer switches off a flame that may by then be burning
    // another.
    enemy->OnDied.unsubscribe(*this, &FlameThrower::HandleEnemyDeath);
    takeRecord(enemy);
}

void FlameThrower::HandleEnemyDeath(EnemyController* enemy) {
    Shoot(false);
    if (!enemy) return;
    enemy->OnDied.unsubscribe(*this, &FlameThrower::HandleEnemyDeath);
    if (ParticleSystem* fire = takeRecord(enemy))
        startRoutine(DelayedDisableBurn(enemy, fire, burnDuration));
}

// The parameters are Refs held by value because the enemy or its effect may be destroyed during
// the wait; each is looked up again afterwards. With the default burnDuration of 3, looping ends
// before the wait, and the effect is hidden and the burning stopped three seconds later.
platform::Routine FlameThrower::DelayedDisableBurn(platform::Ref<EnemyController> enemy,
                                                   platform::Ref<ParticleSystem> Instance,
                                                   float duration) {
    platform::log("Delayed burning called");
    if (ParticleSystem* fire = Instance.get()) fire->setLoop(false);
    co_await platform::WaitSeconds{duration};
    if (ParticleSystem* fire = Instance.get()) fire->gameObject().setActive(false);
    if (EnemyController* e = enemy.get()) e->StopBurning();
}

}  // namespace Vantorel
