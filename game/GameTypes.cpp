/*
 * Fills the platform's TypeRegistry from a single function. Types of the level flow, the player,
 * the tutorial and the core of the enemies are added by name here, while the other areas are
 * delegated to register functions of their own. A new type has to be added in one of these two
 * ways before assets can refer to it by name.
 */
#include "game/GameTypes.h"

#include "game/common/CommonTypes.h"
#include "game/economy/EconomyTypes.h"
#include "game/enemies/EnemyAI.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/EnemyTypes.h"
#include "game/flow/BossLevelBanner.h"
#include "game/flow/CountdownTimer.h"
#include "game/flow/Exit.h"
#include "game/flow/ExitGenerator.h"
#include "game/flow/GameManager.h"
#include "game/flow/GenericEndScreen.h"
#include "game/flow/KillCountText.h"
#include "game/flow/LevelBlocks.h"
#include "game/flow/LevelData.h"
#include "game/flow/LevelEndScreenBase.h"
#include "game/flow/LevelManager.h"
#include "game/flow/LevelProgressBar.h"
#include "game/flow/SceneLoader.h"
#include "game/flow/TextToast.h"
#include "game/flow/TransitionManager.h"
#include "game/inventory/InventoryTypes.h"
#include "game/loot/LootTypes.h"
#include "game/player/CameraFollow.h"
#include "game/player/CharacterIK.h"
#include "game/player/PlayerAnimation.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerHealth.h"
#include "game/player/PlayerMovement.h"
#include "game/player/PlayerShooting.h"
#include "game/tutorial/TutorialManager.h"
#include "game/weaponbar/WeaponBarTypes.h"
#include "game/weapons/WeaponTypes.h"

namespace Vantorel {

void registerGameTypes() {
    using platform::TypeRegistry;
    // Each add takes its type as a template argument, so a new entry also needs the header that
    // declares the type among the includes above.
    TypeRegistry::add<LevelData>();
    TypeRegistry::add<LevelBlocks>();
    TypeRegistry::add<GameManager>();
    TypeRegistry::add<LevelManager>();
    TypeRegistry::add<Exit>();
    TypeRegistry::add<ExitGenerator>();
    TypeRegistry::add<TransitionManager>();
    TypeRegistry::add<SceneLoader>();
    TypeRegistry::add<LevelProgressBar>();
    TypeRegistry::add<KillCountText>();
    TypeRegistry::add<BossLevelBanner>();
    TypeRegistry::add<TextToast>();
    TypeRegistry::add<LevelEndScreenBase>();
    TypeRegistry::add<GenericEndScreen>();
    TypeRegistry::add<CountdownTimer>();
    TypeRegistry::add<PlayerController>();
    TypeRegistry::add<PlayerMovement>();
    TypeRegistry::add<PlayerAnimation>();
    TypeRegistry::add<CharacterIK>();
    TypeRegistry::add<CameraFollow>();
    TypeRegistry::add<PlayerHealth>();
    TypeRegistry::add<PlayerShooting>();
    // Enemy types come from two places: the controller and the AI are added here, the effects by
    // registerEnemyEffectTypes below.
    TypeRegistry::add<EnemyController>();
    TypeRegistry::add<EnemyAI>();
    TypeRegistry::add<TutorialManager>();
    // From here on each area keeps its own list, so a type belonging to one of them goes into that
    // area's function and this one stays unchanged.
    registerEconomyTypes();
    registerInventoryTypes();
    registerLootTypes();
    registerWeaponTypes();
    registerWeaponBarTypes();
    registerEnemyEffectTypes();
    registerCommonTypes();
}

}  // namespace Vantorel
