/*
 * Takes a level from choice to end screen. On awake it applies the settings, picks an index, loads
 * the matching record and places its template in the world; ReloadLevel repeats the loading and
 * placing while the game runs. LevelComplete and LevelFailed share the flag `_levelEnded`, so only
 * the first of them takes effect, and both go through OnGameEnd before showing a screen. Progress
 * is stored later, in ReloadGame, which then reloads the scene. Callbacks that may run late hold a
 * Ref to the manager and check it first.
 */
#include "game/flow/GameManager.h"

#include "game/common/CameraExtensions.h"
#include "game/common/Utils.h"
#include "game/economy/CurrencyManager.h"
#include "game/flow/BossLevelBanner.h"
#include "game/flow/Exit.h"
#include "game/flow/KillCountText.h"
#include "game/flow/LevelData.h"
#include "game/flow/LevelEndScreenBase.h"
#include "game/flow/LevelManager.h"
#include "game/flow/LevelProgressBar.h"
#include "game/flow/SceneLoader.h"
#include "game/flow/TextToast.h"
#include "game/flow/TransitionManager.h"
#include "game/inventory/InventoryHandler.h"
#include "game/player/PlayerController.h"
#include "game/tutorial/TutorialManager.h"
#include "platform/assets/ResourceCheck.h"
#include "platform/assets/ResourceWatch.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneManager.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Screen.h"
#include "platform/services/Analytics.h"
#include "platform/store/SettingsStore.h"
#include "platform/tween/Shortcuts.h"

namespace Vantorel {

namespace tween = platform::tween;
using platform::Vec3;

const platform::TypeInfo& GameManager::type() {
    using platform::field;
    using platform::method;
    using G = GameManager;
    // The strings are the names reflection knows the members by, so renaming a member in C++ does
    // not change its reflected name.
    static const platform::TypeInfo info = platform::makeType<GameManager, platform::Component>(
        "GameManager",
        {field("_testLevel", &G::_testLevel),
         field("_levelIndex", &G::_levelIndex),
         field("_maxLevels", &G::_maxLevels),
         field("_transitionManager", &G::_transitionManager),
         field("coinManager", &G::coinManager),
         field("playerController", &G::playerController),
         field("killCountText", &G::killCountText),
         field("tutorialManager", &G::tutorialManager),
         field("obstacleLayerMask", &G::obstacleLayerMask),
         field("lootSpawnCurve", &G::lootSpawnCurve),
         field("healthPersistAcrossLevel", &G::healthPersistAcrossLevel),
         field("canWeaponBulletsMerge", &G::canWeaponBulletsMerge),
         field("normalDeadEffect", &G::normalDeadEffect),
         field("fireDeadEffect", &G::fireDeadEffect),
         field("lightingDeadEffect", &G::lightingDeadEffect),
         field("seeThroughMaterial", &G::seeThroughMaterial),
         field("damageText", &G::damageText),
         field("levelManager", &G::levelManager),
         field("mainCam", &G::mainCam),
         field("currentExitTransform", &G::currentExitTransform),
         field("_targetGravity", &G::_targetGravity),
         field("levelProgressBar", &G::levelProgressBar),
         field("_winScreen", &G::_winScreen),
         field("_loseScreen", &G::_loseScreen),
         field("_messageTextPosition", &G::_messageTextPosition),
         field("_toastTemplate", &G::_toastTemplate),
         field("_bossLevelBanner", &G::_bossLevelBanner),
         field("_levelStarted", &G::_levelStarted),
         field("_levelEnded", &G::_levelEnded),
         field("defaultFOV", &G::defaultFOV)},
        {method("LevelComplete", &G::LevelComplete), method("LevelFailed", &G::LevelFailed),
         method("ReloadGame", &G::ReloadGame), method("ReloadScene", &G::ReloadScene),
         method("ReloadTest", &G::ReloadTest), method("StartGame", &G::StartGame),
         method("GiveCoinOnKillEnemy", &G::GiveCoinOnKillEnemy),
         method("GetLevelIndex", &G::GetLevelIndex), method("ShowMessage", &G::ShowMessage),
         method("LevelCompleteRoutine", &G::LevelCompleteRoutine),
         method("ShakeCameraOnPlayerTakeDamage", &G::ShakeCameraOnPlayerTakeDamage),
         method("ReloadLevel", &G::ReloadLevel)});
    return info;
}

// The whole start happens while the component is created, so the level's objects exist before
// any component's first frame.
void GameManager::awake() {
    // Set first, so that whatever the tutorial or the placed level runs during this call can
    // already reach the manager.
    Instance = this;
    // An override given by the world replaces the component's own `_testLevel`. It has to come
    // before InitLevel, which chooses the level from that field.
    if (auto* chosen = world().service<LevelOverride>(); chosen && chosen->level)
        _testLevel = *chosen->level;
    if (auto* transition = _transitionManager.get()) transition->StopTransition(0.5f, nullptr);
    if (auto* tutorial = tutorialManager.get()) tutorial->Init();
    // Camera, gravity and frame rate are set before InitLevel, so the level's objects are created
    // under the final settings.
    GameSettings();
    InitLevel();
}

void GameManager::update() {
    const auto* input = world().service<platform::Input>();
    const bool asked = input && input->keyDown(platform::Key::F5);
    auto* watch = world().service<platform::ResourceWatch>();
    // A key press and a changed file in the same frame lead to one reload. The result can be
    // ignored here because ReloadLevel reports its own failures on screen.
    if (asked || (watch && watch->changed(world().time().realtimeSinceStartup))) ReloadLevel();
}

void GameManager::onDestroy() {
    tween::killAll(false);
    // Cleared only while it still points here: if another manager has already taken Instance in
    // its awake, that one must stay reachable.
    if (Instance.get() == this) Instance = nullptr;
}

// Tall screens (more than 1.9 times as tall as wide) see 10 degrees more of the level.
void GameManager::GameSettings() {
    platform::render::Screen& screen = platform::render::Screen::of(world());
    screen.targetFrameRate = 60;
    mainCam = platform::render::Camera::main();
    if (auto* cam = mainCam.get()) {
        // The casts matter, as whole-number division would cut the ratio to 1 or 2. A 1080 by 2340
        // screen gives about 2.17 and is widened; 1080 by 1920 gives about 1.78 and is not.
        if (float(screen.height) / float(screen.width) > 1.9f)
            cam->setFieldOfView(cam->fieldOfView() + 10);
        // Read after the widening, so on a tall screen a camera set to 60 leaves 70 here as the
        // default.
        defaultFOV = cam->fieldOfView();
    }
    if (auto* physics = platform::PhysicsWorld::of(world())) physics->setGravity(_targetGravity);
    screen.neverSleep = true;
}

// The seed wraps round past the largest int, as the index arithmetic always did, rather than
// overflow.
int GameManager::levelNumberFor(int index) const {
    // The first `_maxLevels` indices map straight to levels: with 20 levels, index 0 plays level 1
    // and index 19 plays level 20. From index 20 on the level is drawn with a seed made from the
    // index alone, so a retry of the same index asks for the same draw.
    if (index < _maxLevels) return index + 1;
    return Utils::GetRandomNumberWithSeed(int(uint32_t(index) + 31231231u), 3, _maxLevels + 1);
}

// The 0-based index to play. A stored index or an override that names no level plays the first
// level instead, with a line; a stored one is repaired so the next start is sound too.
int GameManager::chosenLevelIndex() {
    // The marker values are tested before the range, since they are not level numbers and must not
    // be reported as bad overrides.
    if (_testLevel == kCreativeLevel) return 0;
    if (_testLevel != kStoredLevel) {
        // Overrides count from 1, so 5 becomes index 4. The subtraction is done in 64 bits because
        // the smallest int minus 1 would overflow.
        const int64_t index = int64_t(_testLevel) - 1;
        if (index >= 0 && index <= kMaxLevelIndex) return int(index);
        platform::logf(
            "Level override {} names no level (levels count from 1); playing the first level",
            _testLevel);
        return 0;
    }
    auto* store = world().service<platform::SettingsStore>();
    const int stored = store ? store->getInt(KEY_LEVEL_INDEX, 0) : 0;
    if (stored >= 0 && stored <= kMaxLevelIndex) return stored;
    platform::logf("Stored \"{}\" {} is not a level index (0 to {}); playing the first level",
                   KEY_LEVEL_INDEX, stored, kMaxLevelIndex);
    // No null check is needed: without a store the value read is 0, which has already been
    // returned above.
    store->setInt(KEY_LEVEL_INDEX, 0);
    return 0;
}

// The level record at `path`, or null with a line saying why nothing is placed (a missing file
// is reported by the loader).
LevelData* GameManager::levelRecord(const std::string& path) {
    auto* resources = world().service<platform::Resources>();
    platform::Object* asset = resources ? resources->load(path) : nullptr;
    // The cast gives null both for a missing asset and for one of another type; the test on
    // `asset` below tells the two apart, so only the wrong type is logged here.
    auto* record = dynamic_cast<LevelData*>(asset);
    const auto file = resources ? resources->locate(path) : std::nullopt;
    const std::string where = file ? file->string() : path;
    if (asset && !record)
        platform::logf("{}: $: a {}, not a LevelData; no level is placed", where,
                       asset->typeInfo().name());
    if (record && !record->levelTemplate)
        platform::logf("{}: $.levelTemplate: missing; no level is placed", where);
    // A record is returned only together with its template, which is why placeLevel can
    // dereference levelTemplate unchecked.
    return record && record->levelTemplate ? record : nullptr;
}

void GameManager::InitLevel() {
    // Nothing is loaded and no path is recorded in this mode, so ReloadLevel has nothing to reload
    // either.
    if (_testLevel == kNoLevel) return;
    const int index = chosenLevelIndex();
    _levelIndex = index;
    const std::string name =
        _testLevel == kCreativeLevel ? "Creative" : std::to_string(levelNumberFor(index));
    // Index 0 normally gives "Levels/Level_1". The path is kept even when the record turns out
    // unusable, so ReloadLevel can try it again after the file has been mended.
    _levelPath = "Levels/Level_" + name;
    LevelData* record = levelRecord(_levelPath);
    if (!record) return;
    // The bar counts index + 1 even where levelNumberFor draws an earlier level, so the shown
    // number keeps rising. Analytics gets the index itself, from 0.
    if (auto* bar = levelProgressBar.get()) bar->InitProgressBar(_levelIndex + 1);
    platform::services::Analytics::of(world()).levelStarted(_levelIndex);
    placeLevel(*record);
}

// Shared by the first start and by ReloadLevel. The record must have a template, which levelRecord
// guarantees.
void GameManager::placeLevel(const LevelData& record) {
    platform::GameObject& level =
        world().instantiate(*record.levelTemplate, Vec3(0), platform::quatIdentity());
    level.transform().setLocalScale(Vec3(1));
    // May be null if the template has no LevelManager; the level then counts as an ordinary one
    // and starts at once.
    levelManager = level.getComponent<LevelManager>();
    if (levelManager && levelManager->isBossLevel && _bossLevelBanner) {
        // A boss level counts as started only when the banner has finished or been skipped. The
        // Ref covers a manager destroyed while the banner is still playing.
        _bossLevelBanner->ShowIndicator([self = platform::Ref<GameManager>(this)] {
            if (self) self->_levelStarted = true;
        });
    } else {
        _levelStarted = true;
    }
}

// The level's file, every prefab and every file changed since it was read are read again; the
// old level goes at the end of the frame and the new one takes its place at once.
bool GameManager::ReloadLevel() {
    auto* resources = world().service<platform::Resources>();
    if (!resources || _levelPath.empty()) return false;
    // What was forgotten is kept, so that putBack can restore it if the new files can't be used.
    const auto forgotten = resources->forgetForReload(_levelPath);
    LevelData* record = nullptr;
    std::string problem;
    {
        // Collects the lines logged during loading, because a damaged file may still yield a
        // record and would show up only in the log. The inner block ends the capture before the
        // messages further down are logged.
        platform::LogCapture capture;
        record = levelRecord(_levelPath);
        for (const std::string& line : capture.lines())
            if (problem.empty() && platform::isResourceProblem(line)) problem = line;
    }
    // A record with any reported problem is refused. The old level hasn't been touched yet, so a
    // failed reload leaves the game running on it.
    if (!record || !problem.empty()) {
        resources->putBack(forgotten);
        if (problem.empty()) problem = _levelPath + " has no level to place";
        platform::log("Level not reloaded, it stays as it was: " + problem);
        // On screen without the folders, long enough to read.
        const size_t name = problem.rfind('/', problem.find(".json: "));
        // The slash is searched backwards from ".json: ", so slashes in the message itself don't
        // count: "data/Levels/Level_3.json: $: bad" shows as "Level_3.json: $: bad". Without that
        // marker the last slash of the whole text is used.
        showToast(name == std::string::npos ? problem : problem.substr(name + 1), 4.0f);
        return false;
    }
    // Must come before placeLevel, which overwrites `levelManager`; afterwards this would destroy
    // the new level.
    if (LevelManager* old = levelManager.get()) world().destroy(old->gameObject());
    placeLevel(*record);
    platform::log("Level reloaded: " + _levelPath);
    return true;
}

// 150 coins per full 100 of the enemy's maximum health; the kill icons advance either way.
void GameManager::GiveCoinOnKillEnemy(int enemyHealth, Vec3 enemyPosition) {
    // Whole-number division drops the rest: 250 health gives 2, so 300 coins and a count of 2 for
    // the spawned ones. An enemy below 100 gives 0.
    const int n = enemyHealth / 100;
    if (auto* coins = coinManager.get()) {
        coins->UpdateCurrency(int64_t(n) * 150, true, false);
        coins->SpawnCoins3D(enemyPosition + Vec3(0, 2.5f, 0), n);
    }
    if (auto* kills = killCountText.get()) kills->KilledEnemy();
}

// Called by Exit with its path points. The level is completed only when the walk ends, so without
// a player nothing happens here.
void GameManager::LevelCompleteRoutine(std::vector<Vec3> exitPath) {
    PlayerController* player = playerController.get();
    if (!player) return;
    player->BeginExitWalk();
    tween::pathTo(player->transform(), exitPath, 1.0f, 10)
        .setEase(tween::Ease::Linear)
        .onComplete([self = platform::Ref<GameManager>(this)] {
            // The manager may be gone by the time the walk ends, so nothing is touched before this
            // check.
            if (!self) return;
            self->LevelComplete();
            if (LevelManager* level = self->levelManager.get())
                if (Exit* exit = level->exit()) exit->CloseDoor();
        });
}

void GameManager::showEndScreen(LevelEndScreenBase* screen) {
    const CurrencyManager* coins = coinManager.get();
    // In double, as shown: the product of two stored amounts may not fit in 64 bits.
    const double earned =
        coins ? double(coins->currencyEarnedThisLevel) * double(coins->multiplier) : 0.0;
    const int killed = levelManager ? levelManager->enemiesKilled : 0;
    // The level is shown counting from 1. Missing coin or level managers give zeros rather than
    // holding the screen back.
    if (screen) screen->ShowEndScreen(_levelIndex + 1, earned, killed);
}

void GameManager::LevelComplete() {
    if (_levelEnded) return;
    // Set before the end steps, so a second call made from within them returns at once.
    _levelEnded = true;
    // Runs before the win is handled and the screen is shown, so the counters and the inventory
    // are already closed by then.
    OnGameEnd();
    if (PlayerController* player = playerController.get()) player->OnLevelWon();
    showEndScreen(_winScreen.get());
    platform::services::Analytics::of(world()).levelCompleted();
}

// The empty backpack is written after the end steps saved it, so the empty one stays.
void GameManager::LevelFailed() {
    // The same flag as in LevelComplete: a failure reported after a win returns here and so can't
    // empty the backpack.
    if (_levelEnded) return;
    _levelEnded = true;
    OnGameEnd();
    if (auto* store = world().service<platform::SettingsStore>())
        store->setString(InventoryHandler::PLAYER_INVENTORY_KEY, "");
    if (PlayerController* player = playerController.get()) player->OnLevelFailed();
    showEndScreen(_loseScreen.get());
    platform::services::Analytics::of(world()).levelFailed();
}

// The steps common to winning and losing. The callers guard it with `_levelEnded`; it has no guard
// of its own.
void GameManager::OnGameEnd() {
    if (PlayerController* player = playerController.get()) player->OnGameEnd();
    if (auto* kills = killCountText.get()) kills->gameObject().setActive(false);
    if (InventoryHandler* inventory = InventoryHandler::Instance.get()) inventory->OnGameEnd();
}

void GameManager::ReloadGame(bool isSuccess) {
    if (isSuccess) {
        // The step stops at kMaxLevelIndex, the largest value chosenLevelIndex accepts. Winning
        // index 4 stores 5; after a failure nothing is stored, so the same stored index is played
        // again.
        if (_levelIndex < kMaxLevelIndex) ++_levelIndex;
        if (auto* store = world().service<platform::SettingsStore>())
            store->setInt(KEY_LEVEL_INDEX, _levelIndex);
    }
    ReloadScene();
}

// The scene is reloaded once the transition has covered the screen, or at once if there is no
// transition. SceneLoader is preferred, and the scene manager is asked directly only when there is
// no loader.
void GameManager::ReloadScene() {
    // The cover's end may come after this manager is gone: the call holds a weak reference.
    auto reload = [self = platform::Ref<GameManager>(this)] {
        if (!self) return;
        auto* scenes = self->world().service<platform::SceneManager>();
        const int index = scenes ? scenes->activeBuildIndex() : 0;
        if (SceneLoader* loader = SceneLoader::Instance.get())
            loader->LoadScene(index);
        else if (scenes)
            scenes->loadSceneAsync(index);
    };
    if (auto* transition = _transitionManager.get())
        transition->StartTransition(0.5f, reload);
    else
        reload();
}

void GameManager::ShakeCameraOnPlayerTakeDamage() {
    if (auto* cam = mainCam.get()) CameraExtensions::Shake(*cam, {0, 1, 0}, 0.5f);
}

LevelEndScreenBase* GameManager::winScreen() const {
    return _winScreen.get();
}

// Ordinary messages stay for 1 second, against 4 for a reload problem.
void GameManager::ShowMessage(std::string message) {
    showToast(std::move(message), 1.0f);
}

void GameManager::showToast(std::string message, float seconds) {
    platform::GameObject* anchor = _messageTextPosition.get();
    TextToast* templ = _toastTemplate.get();
    // Without an anchor or a template the message is dropped silently, so callers needn't check
    // for either.
    if (!anchor || !templ) return;
    // The toast is created at the anchor's place with the anchor's transform as its parent, and
    // gets its text and duration only afterwards through Init.
    TextToast& toast = world().instantiate(*templ, anchor->transform().position(),
                                           anchor->transform().rotation(), &anchor->transform());
    toast.Init(std::move(message), seconds);
}

}  // namespace Vantorel
