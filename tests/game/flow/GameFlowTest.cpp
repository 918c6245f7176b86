/*
 * Takes GameManager through a level's life: choosing and placing a level, paying for kills,
 * opening the exit, ending once and reloading. makeManager builds the manager with the objects it
 * needs, and activating it runs the level choice at once, so stored values, overrides and screen
 * size must be in place before that call. Results are read back from the placed level's name, the
 * settings store, the end screens, the captured log and the recorded analytics. Tests that loop
 * over a table destroy the manager after a round, while the store and the helper objects live on
 * in the same world.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "game/GameTypes.h"
#include "game/economy/CurrencyManager.h"
#include "game/enemies/EnemyController.h"
#include "game/flow/Exit.h"
#include "game/flow/GameManager.h"
#include "game/flow/KillCountText.h"
#include "game/flow/LevelData.h"
#include "game/flow/LevelEndScreenBase.h"
#include "game/flow/LevelManager.h"
#include "game/flow/TransitionManager.h"
#include "game/inventory/InventoryHandler.h"
#include "platform/app/EngineTypes.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneManager.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Screen.h"
#include "platform/services/Analytics.h"
#include "platform/store/SettingsStore.h"
#include "platform/tween/TweenSubsystem.h"
#include "platform/ui/Image.h"

using namespace Vantorel;
using platform::Json;

namespace {

// GoogleTest builds a new fixture for each test, so world, store and recorded events start fresh;
// rounds of a loop inside one test share them.
class GameFlowTest : public ::testing::Test {
protected:
    GameFlowTest() {
        platform::registerEngineTypes();
        registerGameTypes();
        res.addRoot(VANTOREL_SOURCE_DIR "/tests/game/flow/fixtures");
        world.addSubsystem(std::make_unique<platform::tween::TweenSubsystem>());
        // The backend takes ownership of the recorder, so the raw pointer is taken before the
        // move; afterwards the unique_ptr is null.
        auto recording = std::make_unique<platform::services::RecordingAnalytics>();
        analytics = recording.get();
        platform::services::Analytics::of(world).setBackend(std::move(recording));
    }

    // A game manager with the given designer values, created (and so started) at once.
    GameManager& makeManager(const Json& values) {
        // The object stays inactive while its component is added and filled. Activating it last
        // lets the manager start with its fields already set; adding the component to an active
        // object would start it on default values.
        platform::GameObject& o = world.createObject("GameManager");
        o.setActive(false);
        auto& gm = o.addComponent<GameManager>();
        auto& coins = world.createObject("Coins").addComponent<CurrencyManager>();
        auto& kills = world.createObject("Kills").addComponent<KillCountText>();
        win = &world.createObject("Win").addComponent<LevelEndScreenBase>();
        lose = &world.createObject("Lose").addComponent<LevelEndScreenBase>();
        world.createObject("Inventory").addComponent<InventoryHandler>();
        gm.coinManager = &coins;
        gm.killCountText = &kills;
        // The two screen paths are added to a copy of the caller's values. They name objects
        // created above, which must exist by the time readFields resolves them.
        Json all = values;
        all["_winScreen"] = "/Win";
        all["_loseScreen"] = "/Lose";
        platform::LoadContext ctx("test");
        platform::readFields(GameManager::type(), &gm, all, ctx);
        // A wrong field name or path in a test's values shows up here instead of as a puzzling
        // failure later.
        EXPECT_FALSE(ctx.hadProblems());
        o.setActive(true);
        return gm;
    }

    // Goes through the static Instance, not the reference makeManager returned, so it also relies
    // on the manager having registered itself. No manager and no placed level both give an empty
    // name.
    std::string placedLevel() const {
        auto* gm = GameManager::Instance.get();
        return gm && gm->levelManager ? gm->levelManager->gameObject().name() : "";
    }

    // Must stay the first member: res and store are initialized from it, and members are destroyed
    // in reverse order, so the world outlives the references into it.
    platform::World world;
    platform::Resources& res = world.addService(std::make_shared<platform::Resources>(world));
    platform::SettingsStore& store =
        world.addService(std::shared_ptr<platform::SettingsStore>(platform::SettingsStore::inMemory()));
    // Not owned: it points into the backend handed to the Analytics service.
    platform::services::RecordingAnalytics* analytics = nullptr;
    LevelEndScreenBase* win = nullptr;
    LevelEndScreenBase* lose = nullptr;
};

}  // namespace

// Stored indexes count from 0 and overrides from 1, so stored 4 and override 5 both mean Level5
// with index 4. In the third case the override 5 wins over the stored 2. The special values -111
// and -99 report index 0 whatever is stored.
TEST_F(GameFlowTest, LevelChoiceFromStoredIndexAndOverrides) {
    struct Case {
        int stored, testLevel;
        const char* level;  // empty: nothing placed
        int levelIndex;
    };
    const Case cases[] = {
        {0, -1, "Level1", 0},  {4, -1, "Level5", 4},    {2, 5, "Level5", 4},
        {3, -111, "Creative", 0}, {1, -99, "", 0},
    };
    for (const auto& c : cases) {
        // Written before makeManager, because the manager reads it while it is being activated.
        store.setInt(GameManager::KEY_LEVEL_INDEX, c.stored);
        auto& gm = makeManager({{"_testLevel", c.testLevel}, {"_maxLevels", 5}});
        EXPECT_EQ(placedLevel(), c.level) << c.stored << " " << c.testLevel;
        EXPECT_EQ(gm.GetLevelIndex(), c.levelIndex);
        // Destroyed before the next round, so that placedLevel finds the next manager through
        // Instance and not this one.
        world.destroyImmediate(gm.gameObject());
    }
    ASSERT_FALSE(analytics->events().empty());
    // The front event comes from the first case, where index 0 plays the level named Level1; a
    // 1-based report would give 1.
    EXPECT_EQ(analytics->events().front()["level"], 0) << "analytics gets the 0-based index";
}

// Stored and command-line level values that name no level play the first one, with a line; a
// stored one is repaired. The largest ones wrap the seed, never overflow.
TEST_F(GameFlowTest, LevelValuesThatNameNoLevelPlayTheFirst) {
    struct Case {
        int stored, testLevel;
        const char* level;
        int levelIndex;
        const char* line;  // empty: none
        int storedAfter;
    };
    // INT32_MAX - 1 is the largest index accepted, since its level number, INT32_MAX, still fits
    // an int; a stored INT32_MAX would have no number and is reset to 0. The override INT32_MAX
    // maps to that same largest index. Bad overrides leave the stored 7 alone: just a bad stored
    // value is repaired.
    const Case cases[] = {
        {-5, -1, "Level1", 0, "Stored \"LevelIndex\" -5 is not a level index", 0},
        {INT32_MIN, -1, "Level1", 0, "Stored \"LevelIndex\" -2147483648 is not a level index", 0},
        {INT32_MAX, -1, "Level1", 0, "Stored \"LevelIndex\" 2147483647 is not a level index", 0},
        {INT32_MAX - 1, -1, "", INT32_MAX - 1, "", INT32_MAX - 1},
        {7, 0, "Level1", 0, "Level override 0 names no level", 7},
        {7, -2147483647, "Level1", 0, "Level override -2147483647 names no level", 7},
        {7, INT32_MIN, "Level1", 0, "Level override -2147483648 names no level", 7},
        {7, INT32_MAX, "", INT32_MAX - 1, "", 7},
    };
    for (const auto& c : cases) {
        store.setInt(GameManager::KEY_LEVEL_INDEX, c.stored);
        // Opened before the manager exists, as the line is logged during activation, and renewed
        // every round so the count covers one case.
        platform::LogCapture log;
        auto& gm = makeManager({{"_testLevel", c.testLevel}, {"_maxLevels", 5}});
        const std::string what = std::to_string(c.stored) + " / " + std::to_string(c.testLevel);
        const std::string placed = placedLevel();
        // An empty level in this table means that some level is placed but its name is left open,
        // unlike the table above, where it means that none is.
        if (*c.level) {
            EXPECT_EQ(placed, c.level) << what;
        } else {
            EXPECT_NE(placed, "") << what << ": a seeded pick past the authored levels";
        }
        EXPECT_EQ(gm.GetLevelIndex(), c.levelIndex) << what;
        if (*c.line) {
            EXPECT_EQ(log.count(c.line), 1) << what;
        }
        EXPECT_EQ(store.getInt(GameManager::KEY_LEVEL_INDEX), c.storedAfter) << what;
        world.destroyImmediate(gm.gameObject());
    }
}

TEST_F(GameFlowTest, ALevelRecordWithoutItsMapSaysSo) {
    // The process id keeps test processes running side by side out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("vantorel-no-map-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Levels");
    // The temporary stream closes at the end of this statement, so the record is fully on disk
    // before the manager loads it.
    std::ofstream(dir / "Levels/Level_1.json") << R"({"type": "LevelData"})";
    // This root is added after the fixtures, and its record has to be the one used: the expected
    // log line names the file in this directory.
    res.addRoot(dir);
    store.setInt(GameManager::KEY_LEVEL_INDEX, 0);
    platform::LogCapture log;
    makeManager({{"_testLevel", -1}, {"_maxLevels", 5}});
    EXPECT_EQ(placedLevel(), "");
    EXPECT_EQ(log.count((dir / "Levels/Level_1.json").string() + ": $.levelTemplate: missing; no level is placed"), 1);
    std::filesystem::remove_all(dir);
}

// With five authored levels, the indexes 5 to 24 all lie past the end.
TEST_F(GameFlowTest, PastTheLastLevelTheSeededPickIsStableAndNeverOneOrTwo) {
    std::map<int, std::string> first;
    // The second round starts after the whole range has been played, so a pick that depended on
    // the order of calls instead of the index would differ from the recorded one.
    for (int round = 0; round < 2; ++round)
        for (int index = 5; index < 25; ++index) {
            store.setInt(GameManager::KEY_LEVEL_INDEX, index);
            auto& gm = makeManager({{"_testLevel", -1}, {"_maxLevels", 5}});
            const std::string level = placedLevel();
            EXPECT_NE(level, "Level1");
            EXPECT_NE(level, "Level2");
            EXPECT_NE(level, "");
            if (round == 0) first[index] = level;
            else EXPECT_EQ(level, first[index]) << "index " << index << " replays the same level";
            world.destroyImmediate(gm.gameObject());
        }
}

TEST_F(GameFlowTest, FieldOfViewWidensOnlyOnScreensTallerThan19) {
    struct Case {
        int w, h;
        float fov;
    };
    // Height over width decides: 2400/1080 is about 2.22 and widens the view to 70, 1920/1080 is
    // about 1.78 and keeps 60. 1900/1000 is exactly 1.9 and also keeps 60, so the limit itself
    // does not count as taller.
    const Case cases[] = {{1080, 2400, 70}, {1080, 1920, 60}, {1000, 1900, 60}};
    for (const auto& c : cases) {
        // Camera and screen size come before the manager, which adjusts the view while it starts;
        // the camera is removed after the round so the next one has its own.
        auto& cam = world.createObject("Cam").addComponent<platform::render::Camera>();
        cam.setFieldOfView(60);
        platform::render::Screen::of(world).width = c.w;
        platform::render::Screen::of(world).height = c.h;
        auto& gm = makeManager({{"_testLevel", -99}});
        EXPECT_FLOAT_EQ(cam.fieldOfView(), c.fov) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(gm.defaultFOV, c.fov);
        world.destroyImmediate(gm.gameObject());
        world.destroyImmediate(cam.gameObject());
    }
}

TEST_F(GameFlowTest, KillRewardTable) {
    auto& gm = makeManager({{"_testLevel", -99}});
    struct Case {
        int health;
        int64_t coins;
        int flying;
    };
    // The rows fit 150 coins and one flying coin for each full 100 of health: 350 holds three
    // hundreds, giving 450 coins and 3 flying, while 99 holds none and pays nothing.
    const Case cases[] = {{100, 150, 1}, {350, 450, 3}, {50, 0, 0}, {99, 0, 0}, {250, 300, 2}};
    int kills = 0;
    // Ten icons leave room for the five kills; the kill counter stops once its icons run out.
    gm.killCountText->SetKillIcons(10);
    for (const auto& c : cases) {
        const int64_t before = gm.coinManager->currencyOwned;
        gm.GiveCoinOnKillEnemy(c.health, {0, 0, 0});
        EXPECT_EQ(gm.coinManager->currencyOwned - before, c.coins) << c.health;
        EXPECT_EQ(gm.coinManager->lastSpawnedCoinCount(), c.flying) << c.health;
        EXPECT_EQ(gm.killCountText->killedCount, ++kills) << "the kill counter advances even without coins";
    }
    // The running total 150 + 450 + 300 is saved as text, so it is read back as a string.
    EXPECT_EQ(store.getString(CurrencyManager::KEY_CURRENCY_OWNED), "900");
}

TEST_F(GameFlowTest, EnemyDeathsAreCountedAndTheExitOpensOnTheLast) {
    platform::LogCapture log;
    // The override -99 makes the manager place nothing, leaving the test to place its own level
    // and connect it by hand.
    auto& gm = makeManager({{"_testLevel", -99}});
    auto* record = res.load("Levels/Level_Three");
    ASSERT_NE(record, nullptr);
    platform::GameObject& level =
        world.instantiate(*static_cast<LevelData*>(record)->levelTemplate, platform::Vec3(0), platform::quatIdentity());
    // Connected before the first frame, when the level manager collects its enemies and the skull
    // icons are set up from their number.
    gm.levelManager = level.getComponent<LevelManager>();
    world.frame(1.0f / 60);  // the level manager collects before its first frame
    LevelManager& lm = *gm.levelManager;
    ASSERT_EQ(lm.enemiesInLevel().size(), 3u) << "the inactive enemy is not collected";
    EXPECT_EQ(gm.killCountText->skullIcons().size(), 3u);
    Exit& exit = *lm.exit();
    lm.enemiesInLevel()[0]->TakeDamage(1000, BulletType::Normal);
    lm.enemiesInLevel()[1]->TakeDamage(1000, BulletType::Fire);
    EXPECT_FALSE(exit.canExit);
    lm.enemiesInLevel()[2]->TakeDamage(1000, BulletType::Lighting);
    EXPECT_TRUE(exit.canExit);
    EXPECT_TRUE(log.contains("Grunt died"));
    EXPECT_EQ(lm.enemiesKilled, 3);
    // Three deaths but two rewards: an enemy with less than 100 health pays nothing, yet still
    // counts towards opening the exit.
    EXPECT_EQ(gm.coinManager->currencyOwned, 150 + 450);
    EXPECT_TRUE(world.find("/Arena/Exit/Arrow")->activeSelf()) << "the hidden objects appear";
    const auto path = exit.ExitPath();
    ASSERT_EQ(path.size(), 2u);
    EXPECT_FLOAT_EQ(path[1].z, 4);
}

// Override 3 is index 2, so the win screen shows 3 and continuing stores index 2 + 1 = 3. The 120
// coins earned are shown as 120 * 2 = 240.
TEST_F(GameFlowTest, CompletionAndFailureAreFinalAndStoreTheirEffects) {
    auto& gm = makeManager({{"_testLevel", 3}, {"_maxLevels", 5}});
    gm.coinManager->UpdateCurrency(120, true, false);
    gm.coinManager->multiplier = 2;
    gm.LevelComplete();
    EXPECT_TRUE(gm.levelEnded());
    EXPECT_EQ(win->shownLevelNumber(), 3);
    EXPECT_DOUBLE_EQ(win->shownCoins(), 240) << "coins earned this level times the multiplier";
    gm.LevelFailed();
    EXPECT_EQ(lose->shownLevelNumber(), 0) << "a second end is ignored";
    // This handler has no backpack, so nothing is written in its name (no invented empty
    // backpack); the inventory tests save a real one across won and failed levels.
    EXPECT_FALSE(store.has(InventoryHandler::PLAYER_INVENTORY_KEY));
    // The ignored failure sends no event either, so the completion is still the last one.
    EXPECT_EQ(analytics->events().back()["event"], "levelCompleted");
    gm.ReloadGame(true);
    EXPECT_EQ(store.getInt(GameManager::KEY_LEVEL_INDEX), 3) << "continuing stores the next index";
}

TEST_F(GameFlowTest, FailureEmptiesTheStoredBackpack) {
    auto& gm = makeManager({{"_testLevel", 1}, {"_maxLevels", 5}});
    gm.LevelFailed();
    EXPECT_TRUE(store.has(InventoryHandler::PLAYER_INVENTORY_KEY));
    // The fallback "x" differs from the expected value, so a missing key cannot pass for a stored
    // one.
    EXPECT_EQ(store.getString(InventoryHandler::PLAYER_INVENTORY_KEY, "x"), "");
    EXPECT_EQ(lose->shownLevelNumber(), 1);
    // The same rule from the other side: after a failure, a completion reaches neither the win
    // screen nor the analytics.
    gm.LevelComplete();
    EXPECT_EQ(win->shownLevelNumber(), 0);
    EXPECT_EQ(analytics->events().back()["event"], "levelFailed");
}

TEST_F(GameFlowTest, TheProgramsLevelOverrideComesThroughTheWorld) {
    store.setInt(GameManager::KEY_LEVEL_INDEX, 0);
    // The service must be in the world before the manager starts. The stored index 0 would give
    // Level1, so Level3 can come from nowhere but this override.
    world.addService(std::make_shared<LevelOverride>(LevelOverride{3}));
    auto& gm = makeManager({{"_testLevel", GameManager::kStoredLevel}, {"_maxLevels", 5}});
    EXPECT_EQ(placedLevel(), "Level3");
    EXPECT_EQ(gm.GetLevelIndex(), 2);
}

// The reload waits for the cover to close; a manager destroyed meanwhile reloads nothing.
TEST_F(GameFlowTest, TheReloadAfterTheCoverRunsOnlyWhileItsManagerLives) {
    world.addSubsystem(std::make_unique<platform::SceneManager>(world, res));  // an empty build list
    world.createObject("Cover").addComponent<platform::ui::Image>();
    auto& transition = world.createObject("Transition").addComponent<TransitionManager>();
    platform::LoadContext ctx("test");
    platform::readFields(TransitionManager::type(), &transition, {{"_transitionImage", "/Cover"}}, ctx);
    ASSERT_FALSE(ctx.hadProblems());
    // Ten steps of 0.02 s end at 0.2 s, with the cover still closing; thirty more reach 0.8 s,
    // when the reload has run. With an empty build list a reload fails with a log line, and that
    // line is the sign that it was tried.
    for (const bool destroyedFirst : {false, true}) {
        auto& gm = makeManager({{"_testLevel", GameManager::kNoLevel}, {"_transitionManager", "/Transition"}});
        platform::LogCapture log;
        gm.ReloadScene();
        world.step(10, 0.02f);
        EXPECT_FALSE(log.contains("is not in the build list")) << "not before the cover is closed";
        // Destroyed between the request and the closing of the cover, the moment when a pending
        // callback could still reach a dead manager.
        if (destroyedFirst) world.destroyImmediate(gm.gameObject());
        world.step(30, 0.02f);
        EXPECT_EQ(log.contains("Scene with build index -1 is not in the build list"), !destroyedFirst)
            << (destroyedFirst ? "destroyed first" : "alive");
        if (!destroyedFirst) world.destroyImmediate(gm.gameObject());
    }
}
