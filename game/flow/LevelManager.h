#pragma once
// On the root of every level: collects the level's enemies before the first frame, counts their
// deaths, reports each kill to the game manager and opens the exit after the last one.
#include <vector>

#include "platform/core/Component.h"

namespace Vantorel {

class EnemyController;
class Exit;

class LevelManager final : public platform::Component {
public:
    PLATFORM_TYPE()

    bool isBossLevel = false;
    int enemiesKilled = 0;

    void start() override;
    void LevelManager_OnDied(EnemyController* enemy);
    void CheckIfLevelFinished();

    Exit* exit() const { return _exit.get(); }
    const std::vector<platform::Ref<EnemyController>>& enemiesInLevel() const { return _enemiesInLevel; }

private:
    std::vector<platform::Ref<EnemyController>> _enemiesInLevel;
    platform::Ref<Exit> _exit;
};

}  // namespace Vantorel
