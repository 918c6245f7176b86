/*
 * Counts the deaths of the enemies found under this object and opens the exit when the count
 * reaches their number. Starting fills the list and subscribes to each enemy. Every death then
 * raises the count, has the game manager give coins and runs the finish check.
 */
#include "game/flow/LevelManager.h"

#include "game/enemies/EnemyController.h"
#include "game/flow/Exit.h"
#include "game/flow/GameManager.h"
#include "game/flow/KillCountText.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace Vantorel {

const platform::TypeInfo& LevelManager::type() {
    using platform::field;
    static const platform::TypeInfo info = platform::makeType<LevelManager, platform::Component>(
        "LevelManager",
        {field("_enemiesInLevel", &LevelManager::_enemiesInLevel), field("_exit", &LevelManager::_exit),
         field("isBossLevel", &LevelManager::isBossLevel), field("enemiesKilled", &LevelManager::enemiesKilled)},
        {platform::method("CheckIfLevelFinished", &LevelManager::CheckIfLevelFinished)});
    return info;
}

// Enemies inactive at this moment are not collected, so their deaths are never counted.
void LevelManager::start() {
    // Clearing first keeps the list to the enemies subscribed below, since its size is the target
    // for the kill count.
    _enemiesInLevel.clear();
    for (EnemyController* enemy : gameObject().getComponentsInChildren<EnemyController>(false)) {
        _enemiesInLevel.emplace_back(enemy);
        enemy->OnDied.subscribe(*this, &LevelManager::LevelManager_OnDied);
    }
    if (GameManager* gm = GameManager::Instance.get())
        if (KillCountText* kills = gm->killCountText.get()) kills->SetKillIcons(int(_enemiesInLevel.size()));
}

void LevelManager::LevelManager_OnDied(EnemyController* enemy) {
    platform::log(enemy->gameObject().name() + " died");
    // The count must rise before the check below: with three enemies, the third death makes it 3,
    // and 3 < 3 no longer returns early.
    ++enemiesKilled;
    if (GameManager* gm = GameManager::Instance.get())
        gm->GiveCoinOnKillEnemy(enemy->maxHealth(), enemy->transform().position());
    CheckIfLevelFinished();
}

void LevelManager::CheckIfLevelFinished() {
    if (enemiesKilled < int(_enemiesInLevel.size())) return;
    if (Exit* exit = _exit.get()) {
        // The permission is set before the door opens, so whatever the opening triggers already
        // finds it true.
        exit->canExit = true;
        exit->OpenDoor();
    }
}

}  // namespace Vantorel
