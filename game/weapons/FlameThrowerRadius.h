#pragma once
// The trigger volume that goes with the flame: it lists the enemies inside it, in order of entry,
// and reports enemies entering and leaving. Switching it off lets go of every listed enemy.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace Vantorel {

class EnemyController;

class FlameThrowerRadius final : public platform::Component {
  public:
    PLATFORM_TYPE()

    // An enemy with several hit colliders can be listed more than once.
    std::vector<platform::Ref<EnemyController>> enemiesInAttackRadius;
    platform::Event<EnemyController*> OnEnemyEnteredRadius;
    platform::Event<EnemyController*> OnEnemyExitedRadius;

    void onTriggerEnter(platform::Collider& other) override;
    void onTriggerExit(platform::Collider& other) override;
    void onDisable() override;

  private:
    // The enemy whose hit collider `other` is; null for anything else. Logs the tag.
    static EnemyController* enemyOf(const platform::Collider& other);
};

}  // namespace Vantorel
