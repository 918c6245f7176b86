#include "game/flow/LevelData.h"

#include <fmt/format.h>

#include "game/enemies/EnemyController.h"
#include "game/flow/LevelBlocks.h"
#include "platform/core/Log.h"

namespace Vantorel {

const platform::TypeInfo& LevelData::type() {
    static const platform::TypeInfo info = platform::makeType<LevelData, platform::DataAsset>(
        "LevelData", {platform::field("levelTemplate", &LevelData::levelTemplate)});
    return info;
}

// Blocks must make sense, and every enemy must stand on a floor at the hero's ground height: one
// in the air or on a raised area could be held as the hero's target yet never be shot.
void LevelData::loaded() {
    const platform::GameObject* level = levelTemplate.get();
    if (!level) return;
    const LevelBlocks* blocks = level->getComponent<LevelBlocks>();
    if (!blocks) return;
    blocks->check(resourcePath());
    for (const EnemyController* enemy : level->getComponentsInChildren<EnemyController>(true)) {
        const platform::Vec3 at = enemy->transform().localPosition();
        if (blocks->standsOnFloor(at) && at.y == 0) continue;
        platform::logf("{}: {} at [{}, {}, {}] stands on no floor at the hero's height",
                       resourcePath(), enemy->gameObject().path(), at.x, at.y, at.z);
    }
}

}  // namespace Vantorel
