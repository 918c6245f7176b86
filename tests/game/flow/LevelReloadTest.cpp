// Reloading the level in place from disk with F5, as a designer does while the game runs: the
// change shows, the session's coins and backpack stay, and a broken file keeps the old level.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>

#include "game/GameTypes.h"
#include "game/economy/CurrencyManager.h"
#include "game/enemies/EnemyController.h"
#include "game/flow/Exit.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/inventory/InventoryHandler.h"
#include "game/inventory/InventorySystem.h"
#include "platform/app/Host.h"
#include "platform/assets/SceneManager.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

using namespace platform;

namespace {

namespace fs = std::filesystem;

// A small level whose enemies are listed by name and x position.
std::string levelText(const std::vector<std::pair<std::string, float>>& enemies) {
    // The exit comes first, so every enemy can bring its own leading comma and an empty list still
    // gives valid JSON. Its id 100 is what the LevelManager's _exit refers to below. Names go in
    // unescaped, so they must not contain quotes.
    std::string children = R"({"prefab": "Prefabs/Exit", "id": 100, "position": [0, 0, 9]})";
    for (const auto& [name, x] : enemies)
        children += R"(, {"prefab": "Prefabs/Enemy_Grunt", "name": ")" + name +
                    R"(", "position": [)" + std::to_string(x) + ", 0, 6]}";
    return R"({"type": "LevelData", "levelTemplate": {"template": {"name": "Yard", "components": [
        {"type": "LevelManager", "_exit": {"ref": 100}},
        {"type": "LevelBlocks", "mesh": {"asset": "Meshes/Cube"}, "floorMaterial": {"asset": "Materials/Ground"},
         "blocks": [{"kind": "Floor", "at": [0, -1, 0], "size": [20, 1, 20]}]}],
        "children": [)" +
           children + "]}}}";
}

// Runs a headless Host on a scratch folder whose Levels/Level_1.json the tests rewrite between
// frames. Nothing advances unless frames() is called, so a change to the file or a queued key
// takes effect only in the frames run after it.
class LevelReload : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(dir_ / "res" / "Levels");
        // The first version must be on disk before the host starts, since the scene loads this
        // level during start-up.
        write(levelText({{"Left", -4}, {"Right", 4}}));
        HostOptions options;
        options.headless = true;
        options.dataDir = dir_;
        options.level = 1;
        options.resourceRoots = {dir_ / "res"};
        host_ = std::make_unique<Host>(options);
        host_->onStart = [](Host& h) {
            Vantorel::registerGameTypes();
            // Added before the scene loads, so the chosen level is already known to whatever the
            // scene starts.
            h.world().addService(std::make_shared<Vantorel::LevelOverride>(
                Vantorel::LevelOverride{h.options().level}));
            auto* scenes = h.world().service<SceneManager>();
            if (scenes->loadBuildList() && scenes->sceneCount() > 0) scenes->loadScene(0);
        };
        ASSERT_TRUE(host_->setUp());
        frames(5);
    }
    void TearDown() override {
        // The host uses the folder as its data directory, so it goes before the folder does.
        host_.reset();
        fs::remove_all(dir_);
    }

    void write(const std::string& text) {
        // Opening truncates the old file and the temporary closes at the end of the statement, so
        // a reload after write() sees exactly this text.
        std::ofstream(dir_ / "res" / "Levels" / "Level_1.json") << text;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) host_->runFrame();
    }
    // Press and release fall in separate frames, and the release lets the next call count as a new
    // press. Callers check the result straight after, so a reload has to be complete within these
    // three frames.
    void pressF5() {
        host_->world().service<Input>()->queueKey(Key::F5, true);
        frames(1);
        host_->world().service<Input>()->queueKey(Key::F5, false);
        frames(2);
    }
    std::vector<std::string> enemies() {
        std::vector<std::string> names;
        for (auto* e : host_->world().findObjectsOfType<Vantorel::EnemyController>())
            names.push_back(e->gameObject().name());
        // Sorted because the search order is not part of the test. Duplicates stay in, so a level
        // placed twice would show up as repeated names.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Needs a loaded scene with a GameManager; the instance is dereferenced without a check.
    Vantorel::GameManager& game() { return *Vantorel::GameManager::Instance.get(); }

    fs::path dir_ = fs::temp_directory_path() / ("vantorel-reload-" + std::to_string(::getpid()));
    std::unique_ptr<Host> host_;
};

TEST_F(LevelReload, AChangedLevelFileShowsAndTheSessionKeepsCoinsAndBackpack) {
    ASSERT_EQ(enemies(), (std::vector<std::string>{"Left", "Right"}));
    auto* coins = game().coinManager.get();
    ASSERT_NE(coins, nullptr);
    coins->AddTestCoins(450);
    // Read back after the 450 are added, so the test does not depend on what the session started
    // with.
    const int64_t owned = coins->currencyOwned;
    const std::string backpack = Vantorel::InventoryHandler::Instance->playerInventory->Save();
    const Vec3 hero = host_->world().find("/Player")->transform().position();

    write(levelText({{"Left", -4}, {"Middle", 0}, {"Right", 4}}));
    pressF5();
    EXPECT_EQ(enemies(), (std::vector<std::string>{"Left", "Middle", "Right"}))
        << "the new file, placed once";
    ASSERT_NE(game().levelManager.get(), nullptr);
    // The level manager keeps its own list, checked apart from the world search above: enemies
    // left over from the old level would make it longer than 3.
    EXPECT_EQ(game().levelManager->enemiesInLevel().size(), 3u);
    // The pointer was taken before the reload, so this also relies on the coin manager living
    // through it.
    EXPECT_EQ(coins->currencyOwned, owned);
    EXPECT_EQ(Vantorel::InventoryHandler::Instance->playerInventory->Save(), backpack);
    EXPECT_LT(glm::length(host_->world().find("/Player")->transform().position() - hero), 0.5f)
        << "the hero stays where he stood";
}

TEST_F(LevelReload, ABrokenChangeKeepsTheRunningLevelAndSaysWhy) {
    // Kept only to compare addresses: the same manager afterwards means the level was not rebuilt.
    const auto* before = game().levelManager.get();
    struct Case {
        const char* what;
        std::string text;
        const char* line;  // in the log line
    };
    // Two stages of failure. The first 60 characters of the text end right after "name": with
    // three braces open, so parsing fails; the second text is valid JSON and fails only when its
    // component type is looked up.
    const Case cases[] = {
        {"a file that does not parse", levelText({{"Solo", 0}}).substr(0, 60), "does not parse"},
        {"an unknown component",
         R"({"type": "LevelData", "levelTemplate": {"template": {"name": "Yard",
            "components": [{"type": "NoSuchThing"}]}}})",
         "unknown component type"},
    };
    for (const Case& c : cases) {
        // One capture per case, so the message of the first failure cannot satisfy the second.
        LogCapture log;
        write(c.text);
        pressF5();
        EXPECT_EQ(enemies(), (std::vector<std::string>{"Left", "Right"})) << c.what;
        EXPECT_EQ(game().levelManager.get(), before) << c.what;
        EXPECT_TRUE(log.contains("Level not reloaded, it stays as it was: ")) << c.what;
        EXPECT_TRUE(log.contains(c.line)) << c.what;
    }
    // Follows two failed reloads on purpose: they must not block a later good one, which replaces
    // both old enemies.
    write(levelText({{"Solo", 0}}));
    pressF5();
    EXPECT_EQ(enemies(), (std::vector<std::string>{"Solo"})) << "once mended, the file loads";
}

}  // namespace
