/*
 * Plays one loot round in the running game through its command channel and checks what the round
 * leaves on screen, in the world and in the stored preferences. A thin session class sends the
 * commands and records a failure for each one that is refused, so the test body need only check
 * the game's own state. The test is one long sequence in which each stage builds on the one
 * before: the crates counted after the kills give the walking target and later the count that
 * closing the chest must lower by one. Step commands between the actions give the game frames in
 * which to react.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/core/Reflection.h"
#include "tests/game/ScriptRun.h"

using platform::Json;

namespace {

// The real program, headless, driven one command at a time: each reply is read before the next
// command is chosen, as a player reacts to the screen. Every command must be accepted.
class Program : public ProgramSession {
  public:
    // The fixed seed keeps the random part of the round the same from run to run.
    explicit Program(const std::filesystem::path& dir) : ProgramSession(dir, {"--seed", "7"}) {}

    // Takes the place of the base class's send for the helpers below as well, so a refused step or
    // lookup is reported just like a refused tap.
    Json send(const Json& command) {
        const Json reply = ProgramSession::send(command);
        // A refusal is recorded without ending the test. The message pairs the command with its
        // reply, because the failing line alone would not tell which call it was.
        EXPECT_TRUE(reply.is_object() && reply.value("ok", false))
            << command.dump() << " -> " << reply.dump();
        return reply;
    }
    void step(int frames) { send({{"cmd", "step"}, {"frames", frames}}); }
    Json position(const std::string& path) {
        return send({{"cmd", "object"}, {"path", path}})["position"];
    }
    Json get(const std::string& path, const char* component, const char* field) {
        return send(
            {{"cmd", "get"}, {"path", path}, {"component", component}, {"field", field}})["value"];
    }
    // Gives the object paths, not the whole reply, so the size of the result is the number of
    // objects that carry the component.
    Json find(const char* component) {
        return send({{"cmd", "find"}, {"component", component}})["paths"];
    }
};

const std::string kLootButton = "/Canvas/OpenLootButton";
const std::string kChest = "/Canvas/InventoryPanels/PlayerPanel/ChestPanel/Chest";
const std::string kBackpack = "/Canvas/InventoryPanels/PlayerPanel/Backpack";

// Kills clear the level, a crate jumps out of each enemy, the player walks onto the nearest with
// the joystick, the loot button shows, a tap opens the chest with the crate's items next to the
// backpack (the player stands, the joystick hidden), and closing takes the crate away and saves
// the backpack.
TEST(LootRound, KillWalkOntoTheCrateOpenCloseAndTheBackpackIsSaved) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's saved data.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("vantorel-loot-round-" + std::to_string(::getpid()));
    // Data left by an earlier process with the same id would start the game with an old backpack,
    // and the checks for a new player's state would no longer mean anything.
    std::filesystem::remove_all(dir);
    {
        Program game(dir);
        ASSERT_TRUE(game.running());
        game.step(30);
        const Json enemies = game.find("EnemyController");
        ASSERT_FALSE(enemies.empty());
        for (const auto& enemy : enemies)
            game.send({{"cmd", "call"},
                       {"path", enemy},
                       {"component", "EnemyController"},
                       {"method", "TakeDamage"},
                       {"args", {1000, 0}}});
        game.step(60);
        const Json crates = game.find("LootDrop");
        // This has to stop the test on failure: the enemies are known not to be empty, so equal
        // sizes also guarantee the crates[0] used below.
        ASSERT_EQ(crates.size(), enemies.size()) << "one crate a kill";
        EXPECT_NEAR(game.get(kLootButton, "Transform", "localScale")[0].get<float>(), 0, 1e-3)
            << "no button before the player stands on a crate";

        // Walk to the nearest crate, steering again every few frames.
        auto distance = [&](const Json& at, const Json& to) {
            // Measured on the ground plane from x and z, so a difference in height between crate
            // and player does not count.
            return std::hypot(to[0].get<float>() - at[0].get<float>(),
                              to[2].get<float>() - at[2].get<float>());
        };
        // The first crate is the starting guess, replaced whenever another is closer. No step is
        // sent during the search, so the player is measured from the same place each time.
        Json target = game.position(crates[0]);
        for (const auto& crate : crates)
            if (distance(game.position("/PlayerBody"), game.position(crate)) <
                distance(game.position("/PlayerBody"), target))
                target = game.position(crate);
        bool shown = false;
        // At most 200 rounds of 4 frames, 800 frames in all, so a player that gets stuck fails the
        // check below instead of looping forever.
        for (int i = 0; i < 200 && !shown; ++i) {
            const Json at = game.position("/PlayerBody");
            const float dx = target[0].get<float>() - at[0].get<float>();
            const float dz = target[2].get<float>() - at[2].get<float>();
            // The stick gets a direction of length 1: an offset of (3, 4) has length 5 and gives
            // (0.6, 0.8). The lower bound avoids dividing by zero when the player stands exactly
            // on the target.
            const float length = std::max(std::hypot(dx, dz), 1e-3f);
            game.send({{"cmd", "joystick"}, {"x", dx / length}, {"y", dz / length}});
            game.step(4);
            // The button counts as shown once it is above 0.9 of its full scale, so the tap does
            // not come while it is still growing.
            shown = game.get(kLootButton, "Transform", "localScale")[0].get<float>() > 0.9f;
        }
        ASSERT_TRUE(shown) << "standing on the crate shows the loot button";
        // The stick is let go before the tap, so the player stays on the crate while the chest
        // opens.
        game.send({{"cmd", "joystick"}, {"x", 0}, {"y", 0}});
        game.step(20);

        game.send({{"cmd", "tap"}, {"path", kLootButton}});
        game.step(20);
        EXPECT_TRUE(game.get("/Inventory", "InventoryHandler", "isChestOpen").get<bool>());
        EXPECT_TRUE(game.get("/Inventory", "InventoryHandler", "isIventoryOpen").get<bool>());
        // Save answers with a string that itself holds JSON, so it is parsed a second time before
        // the item list can be read.
        const Json chest = Json::parse(game.send({{"cmd", "call"},
                                                  {"path", kChest},
                                                  {"component", "InventorySystem"},
                                                  {"method", "Save"}})["value"]
                                           .get<std::string>());
        EXPECT_FALSE(chest["addInventoryItemsList"].empty())
            << "the crate's items are in the chest";
        EXPECT_FALSE(
            game.send({{"cmd", "object"}, {"path", "/Canvas/JoystickZone"}})["active"].get<bool>())
            << "no joystick while the backpack is open";
        // The first chest's hint holds the close button until a touch anywhere.
        game.send({{"cmd", "tap"}, {"x", 270}, {"y", 40}});
        game.step(30);
        game.send({{"cmd", "tap"}, {"path", "/Canvas/InventoryPanels/CloseInventoryButton"}});
        game.step(5);
        EXPECT_FALSE(game.get("/Inventory", "InventoryHandler", "isIventoryOpen").get<bool>());
        // Exactly one crate may go; the crates of the other enemies must stay.
        EXPECT_EQ(game.find("LootDrop").size(), crates.size() - 1) << "the opened crate goes";
        const std::string backpack = game.send({{"cmd", "call"},
                                                {"path", kBackpack},
                                                {"component", "InventorySystem"},
                                                {"method", "Save"}})["value"];
        const Json prefs = game.send({{"cmd", "prefs"}})["values"];
        // The stored text must equal the backpack's own Save text character for character, which
        // shows that closing has already written the current contents.
        EXPECT_EQ(prefs.value("PlayerInventoryKey", ""), backpack);
        EXPECT_NE(backpack.find("Pistol"), std::string::npos) << "the new player's pistol";
        // The default of 0 differs from the expected 1, so a missing key fails the check as well.
        EXPECT_EQ(prefs.value("HasShownLooting", 0), 1);

        // Opening the backpack while walking stops the player where it stands.
        game.send({{"cmd", "joystick"}, {"x", 0}, {"y", -1}});
        game.step(20);
        game.send({{"cmd", "tap"}, {"path", "/Canvas/OpenInventoryButton"}});
        game.step(3);
        // Taken 3 frames after the tap, which leaves the game a moment to stop the player; from
        // then on it may drift less than 0.05 in 30 frames.
        const Json standing = game.position("/PlayerBody");
        game.step(30);
        EXPECT_TRUE(game.get("/Inventory", "InventoryHandler", "isIventoryOpen").get<bool>());
        EXPECT_LT(distance(standing, game.position("/PlayerBody")), 0.05f) << "the player stands";
        game.send({{"cmd", "quit"}});
    }
    // The inner block has ended the session by now, so the folder is removed only after the
    // program's session object is gone.
    std::filesystem::remove_all(dir);
}

}  // namespace
