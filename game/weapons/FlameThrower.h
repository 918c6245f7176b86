#pragma once
// The weapon that fires no bullets. While it is on, the flame shows and its volume sets every
// enemy entering it on fire, with a looping fire effect on the enemy and one bullet of the
// flamethrower's ammunition spent per enemy set alight. An enemy that leaves or dies switches the
// flame off; player shooting switches it on again while its target is held in range. The fire it
// started burns on until the enemy dies.
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/render/ParticleSystem.h"

namespace Vantorel {

class EnemyController;
class FlameThrowerRadius;

class FlameThrower final : public platform::Component {
  public:
    PLATFORM_TYPE()

    int buringDPS = 5;
    float burnDuration = 3;
    // The fire effect on each enemy the flame holds now.
    std::vector<
        std::pair<platform::Ref<EnemyController>, platform::Ref<platform::render::ParticleSystem>>>
        enemyParticleSystems;

    void awake() override;
    void Shoot(bool value);
    bool isShooting() const;
    void StartDamagingEnemy(EnemyController* enemy);
    void StopDamagingEnemy(EnemyController* enemy);
    void HandleEnemyDeath(EnemyController* enemy);

  private:
    platform::Routine DelayedDisableBurn(platform::Ref<EnemyController> enemy,
                                         platform::Ref<platform::render::ParticleSystem> Instance,
                                         float duration);
    // The recorded effect of the enemy, removed from the record; null when none.
    platform::render::ParticleSystem* takeRecord(EnemyController* enemy);

    platform::Ref<platform::render::ParticleSystem> _shootingParticle;
    platform::Ref<platform::render::ParticleSystem> _onFireTemplate;
    platform::Ref<FlameThrowerRadius> _attackRadius;
};

}  // namespace Vantorel
