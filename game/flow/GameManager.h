#pragma once
// Owns the game while a level is played: device settings, the level's choice and placement,
// kill rewards, the exit walk, completion and failure with their stored effects, and reloads.
#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/tween/Curve.h"

namespace Vantorel {

class TransitionManager;
class CurrencyManager;
class PlayerController;
class KillCountText;
class TutorialManager;
class LevelManager;
class LevelProgressBar;
class LevelEndScreenBase;
class TextToast;
class BossLevelBanner;
class LevelData;

// The program's --level, handed to the game manager through its world rather than a static, so
// each world (a test, a run) starts from its own. It wins over the scene's `_testLevel`.
struct LevelOverride {
    std::optional<int> level;
};

class GameManager final : public platform::Component {
  public:
    PLATFORM_TYPE()

    inline static platform::Ref<GameManager> Instance;
    inline static const char* KEY_LEVEL_INDEX = "LevelIndex";
    // Values of `_testLevel` with a meaning of their own; any other value plays that level number.
    static constexpr int kStoredLevel = -1;  // play the stored "LevelIndex"
    static constexpr int kNoLevel = -99;  // place no level (scenes and tests that build their own)
    static constexpr int kCreativeLevel = -111;  // play "Levels/Level_Creative", counted as index 0
    // The largest level index, so that the level number (index + 1) still fits in an int.
    static constexpr int kMaxLevelIndex = INT_MAX - 1;

    platform::Ref<CurrencyManager> coinManager;
    platform::Ref<PlayerController> playerController;
    platform::Ref<KillCountText> killCountText;
    platform::Ref<TutorialManager> tutorialManager;
    platform::LayerMask obstacleLayerMask;
    platform::tween::Curve lootSpawnCurve;
    bool healthPersistAcrossLevel = false;
    bool canWeaponBulletsMerge = true;
    platform::Ref<platform::GameObject> normalDeadEffect, fireDeadEffect, lightingDeadEffect;
    platform::render::Material* seeThroughMaterial = nullptr;
    platform::Ref<platform::GameObject> damageText;
    platform::Ref<LevelManager> levelManager;
    platform::Ref<platform::render::Camera> mainCam;
    platform::Ref<platform::GameObject> currentExitTransform;
    platform::Ref<LevelProgressBar> levelProgressBar;
    float defaultFOV = 0;

    void awake() override;
    void update() override;
    void onDestroy() override;

    // Reads the level from disk again and rebuilds it in place (F5, or a changed file when the
    // world has a ResourceWatch, as with --watch); the player, the backpack and the coins stay.
    // False when a file has a problem: the running level then stays as it was, with the problem on
    // screen and in the log.
    bool ReloadLevel();

    void InitLevel();
    void StartGame() { _levelStarted = true; }
    void LevelComplete();
    void LevelFailed();
    void ReloadGame(bool isSuccess);
    void OnGameEnd();
    void ReloadScene();
    void ReloadTest() { ReloadScene(); }
    void GameSettings();
    void ShakeCameraOnPlayerTakeDamage();
    void ShowMessage(std::string message);
    void GiveCoinOnKillEnemy(int enemyHealth, platform::Vec3 enemyPosition);
    void LevelCompleteRoutine(std::vector<platform::Vec3> exitPath);
    int GetLevelIndex() const { return _levelIndex; }

    bool levelStarted() const { return _levelStarted; }
    bool levelEnded() const { return _levelEnded; }
    int maxLevels() const { return _maxLevels; }
    LevelEndScreenBase* winScreen() const;

  private:
    // The level number to load for a 0-based index: past the authored ones, a seeded pick.
    int levelNumberFor(int index) const;
    int chosenLevelIndex();
    LevelData* levelRecord(const std::string& path);
    void placeLevel(const LevelData& record);
    void showToast(std::string message, float seconds);
    void showEndScreen(LevelEndScreenBase* screen);

    int _testLevel = kStoredLevel;
    int _levelIndex = 0;
    int _maxLevels = 3;
    platform::Ref<TransitionManager> _transitionManager;
    platform::Vec3 _targetGravity{0, -9.81f, 0};
    platform::Ref<LevelEndScreenBase> _winScreen, _loseScreen;
    platform::Ref<platform::GameObject> _messageTextPosition;
    platform::Ref<TextToast> _toastTemplate;
    platform::Ref<BossLevelBanner> _bossLevelBanner;
    bool _levelStarted = false;
    std::string _levelPath;  // the resource path of the level placed
    bool _levelEnded = false;
};

}  // namespace Vantorel
