#include "game/weapons/FlameThrowerRadius.h"

#include <algorithm>

#include "game/enemies/EnemyController.h"
#include "game/weapons/TagList.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"

namespace Vantorel {

const platform::TypeInfo& FlameThrowerRadius::type() {
    static const platform::TypeInfo info =
        platform::makeType<FlameThrowerRadius, platform::Component>("FlameThrowerRadius", {});
    return info;
}

// Only the parent is asked: an enemy's hit collider sits right under the controller's object.
EnemyController* FlameThrowerRadius::enemyOf(const platform::Collider& other) {
    const platform::GameObject& object = other.gameObject();
    platform::log(object.tag());
    if (!object.compareTag(TagList::ENEMY)) return nullptr;
    const platform::Transform* parent = object.transform().parent();
    return parent ? parent->gameObject().getComponent<EnemyController>() : nullptr;
}

void FlameThrowerRadius::onTriggerEnter(platform::Collider& other) {
    EnemyController* enemy = enemyOf(other);
    if (!enemy) return;
    enemiesInAttackRadius.emplace_back(enemy);
    OnEnemyEnteredRadius.invoke(enemy);
}

void FlameThrowerRadius::onTriggerExit(platform::Collider& other) {
    EnemyController* enemy = enemyOf(other);
    if (!enemy) return;
    const auto listed = std::find(enemiesInAttackRadius.begin(), enemiesInAttackRadius.end(),
                                  platform::Ref<EnemyController>(enemy));
    if (listed != enemiesInAttackRadius.end()) enemiesInAttackRadius.erase(listed);
    OnEnemyExitedRadius.invoke(enemy);
}

// Contacts end without exits when the volume goes off, so every listed enemy is let go here.
void FlameThrowerRadius::onDisable() {
    const auto listed = std::exchange(enemiesInAttackRadius, {});
    for (const auto& enemy : listed)
        if (EnemyController* e = enemy.get()) OnEnemyExitedRadius.invoke(e);
}

}  // namespace Vantorel
