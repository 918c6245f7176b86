// The loot loop end to end: the real program, headless, played through the automation protocol
// as a person would, with the joystick and pointer drags at the screen rectangles it reports.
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

// The real program with the shortcuts this walk-through uses.
class Session : public ProgramSession {
  public:
    explicit Session(const std::filesystem::path& dataDir) : ProgramSession(dataDir) {}
    Json step(int frames) { return send({{"cmd", "step"}, {"frames", frames}}); }
    Json object(const std::string& path) { return send({{"cmd", "object"}, {"path", path}}); }
    Json call(const std::string& path, const std::string& component, const std::string& method,
              Json args = Json::array()) {
        return send({{"cmd", "call"},
                     {"path", path},
                     {"component", component},
                     {"method", method},
                     {"args", args}});
    }
};

const std::string kPanels = "/Canvas/InventoryPanels";
const std::string kBackpack = kPanels + "/PlayerPanel/Backpack";
const std::string kChest = kPanels + "/PlayerPanel/ChestPanel/Chest";

// The screen point at the centre of a cell of a grid whose item container has this rectangle.
Json cellPoint(const Json& containerRect, int columns, int x, int y) {
    const float cell = containerRect[2].get<float>() / float(columns);
    return {
        containerRect[0].get<float>() + (float(x) + 0.5f) * cell,
        containerRect[1].get<float>() + containerRect[3].get<float>() - (float(y) + 0.5f) * cell};
}

// The centre of an item's lower-left cell on screen (its origin cell while it lies unturned).
Json originCellPoint(const Json& itemRect, float cell) {
    return {itemRect[0].get<float>() + cell / 2,
            itemRect[1].get<float>() + itemRect[3].get<float>() - cell / 2};
}

bool kill(Session& s, const std::string& enemy) {
    return s.call(enemy, "EnemyController", "TakeDamage", Json::array({1000, "Normal"}))
        .value("ok", false);
}

class LootLoopScript : public ::testing::Test {
  protected:
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vantorel-loot-" + std::to_string(::getpid()));
};

}  // namespace

TEST_F(LootLoopScript, AnItemDraggedFromACrateIntoTheBackpackIsThereOnTheNextLevel) {
    std::string item;
    {
        Session s(dir);
        s.step(5);
        ASSERT_TRUE(kill(s, "/Level1/Grunt1"));
        s.step(90);  // the crate jumps out to a free drop point
        Json crates = s.send({{"cmd", "find"}, {"component", "LootDrop"}});
        ASSERT_EQ(crates["paths"].size(), 1u) << crates.dump();
        const Json crate = {{"cmd", "object"}, {"id", crates["ids"][0]}};

        // Walk onto it with the joystick until the loot button pops up. Stepped on in combat
        // it offers nothing: step off, let the hero's fire settle it, and step on again.
        bool offered = false;
        for (int attempt = 0; attempt < 8 && !offered; ++attempt) {
            float dx = 0, dz = 0, len = 1;
            for (int i = 0; i < 80 && !offered && len > 0.1f; ++i) {
                const Json c = s.send(crate)["position"], p = s.object("/PlayerBody")["position"];
                dx = c[0].get<float>() - p[0].get<float>();
                dz = c[2].get<float>() - p[2].get<float>();
                len = std::max(1e-3f, std::hypot(dx, dz));
                s.send({{"cmd", "joystick"}, {"x", dx / len}, {"y", dz / len}});
                s.step(3);
                offered = s.object("/Canvas/OpenLootButton")["scale"][0].get<float>() > 0.9f;
            }
            if (offered) break;
            s.send({{"cmd", "joystick"}, {"x", 0}, {"y", 0}});
            s.step(60);
            s.send({{"cmd", "joystick"}, {"x", -dx / len}, {"y", -dz / len}});
            s.step(25);
        }
        s.send({{"cmd", "joystick"}, {"x", 0}, {"y", 0}});
        ASSERT_TRUE(offered) << "standing on the crate offers its loot";
        s.send({{"cmd", "tap"}, {"path", "/Canvas/OpenLootButton"}});
        s.step(15);
        ASSERT_EQ(s.object(kChest)["active"], true) << "the chest opens with the backpack";

        // A gun of the chest (or else its first item), dragged by its origin cell to the
        // backpack's cell (0, 2).
        Json container = s.object(kBackpack + "/ItemContainer");
        ASSERT_TRUE(container.contains("rect")) << container.dump();
        const float cell = container["rect"][2].get<float>() / 8;
        std::string dragged;
        Json items = s.send({{"cmd", "find"}, {"component", "PlacedObject"}});
        for (const Json& path : items["paths"]) {
            if (!path.get<std::string>().starts_with(kChest)) continue;
            const std::string name = s.send({{"cmd", "get"},
                                             {"path", path},
                                             {"component", "PlacedObject"},
                                             {"field", "nameString"}})["value"];
            if (dragged.empty() || (item.find("Health") != std::string::npos &&
                                    name.find("Health") == std::string::npos)) {
                dragged = path;
                item = name;
            }
        }
        ASSERT_FALSE(dragged.empty()) << "a crate holds at least one item";
        const Json from = originCellPoint(s.object(dragged)["rect"], cell);
        ASSERT_TRUE(s.send({{"cmd", "drag"},
                            {"from", from},
                            {"to", cellPoint(container["rect"], 8, 0, 2)},
                            {"frames", 30}})["ok"]);
        s.step(10);
        const std::string backpack = s.call(kBackpack, "InventorySystem", "Save")["value"];
        EXPECT_NE(backpack.find("\"" + item + "\""), std::string::npos) << backpack;
        EXPECT_NE(backpack.find(R"("gridPosition":{"x":0,"y":2})"), std::string::npos) << backpack;

        s.send({{"cmd", "tap"}, {"path", kPanels + "/CloseInventoryButton"}});
        s.step(30);
        EXPECT_EQ(s.send(crate)["ok"], false) << "a looted crate goes when the chest closes";

        // Win: the rest die, the hero walks into the open exit, CONTINUE
        // (the hero's own fire may have got some of them while it walked)
        Json alive = s.send({{"cmd", "find"}, {"component", "EnemyController"}});
        for (const Json& enemy : alive["paths"]) ASSERT_TRUE(kill(s, enemy));
        s.send({{"cmd", "set"},
                {"path", "/PlayerBody"},
                {"component", "Transform"},
                {"field", "position"},
                {"value", {0, 0.05, 20}}});
        s.send({{"cmd", "set"},
                {"path", "/Player"},
                {"component", "Transform"},
                {"field", "position"},
                {"value", {0, 0.05, 20}}});
        s.send({{"cmd", "joystick"}, {"x", 0}, {"y", 1}});
        s.step(150);
        s.send({{"cmd", "joystick"}, {"x", 0}, {"y", 0}});
        ASSERT_EQ(s.send({{"cmd", "get"},
                          {"path", "/GameManager"},
                          {"component", "GameManager"},
                          {"field", "_levelEnded"}})["value"],
                  true);
        s.step(120);
        s.send({{"cmd", "tap"}, {"path", "/Canvas/WinScreen/Panel/Continue"}});
        s.step(90);
        EXPECT_EQ(s.send({{"cmd", "find"}, {"component", "LevelManager"}})["paths"],
                  Json::parse(R"(["/Level2"])"));
        const std::string next = s.call(kBackpack, "InventorySystem", "Save")["value"];
        EXPECT_NE(next.find("\"" + item + "\""), std::string::npos)
            << "the next level starts with the looted item: " << next;
        s.send({{"cmd", "quit"}});
    }
    EXPECT_FALSE(item.empty());
}
