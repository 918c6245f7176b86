/*
 * Checks how loot is drawn from a weighted table, where a crate may land and what a crate holds
 * when the draw gives nothing. The table tests need no world: they build tables in code, roll them
 * many times from a fixed random seed and check either a rule on each roll or an average over all
 * of them. The drop tests build a physics world with an enemy, its drop points and boxes as
 * obstacles, and step it before asking for a point. Captured log text tells a normal result from a
 * fallback, since both return something usable.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "game/flow/GameManager.h"
#include "game/inventory/InventoryHandler.h"
#include "game/loot/LootDrop.h"
#include "game/loot/LootDropPoint.h"
#include "game/loot/LootItemTable.h"
#include "platform/app/EngineTypes.h"
#include "platform/assets/Resources.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/SettingsStore.h"
#include "platform/tween/TweenSubsystem.h"
#include "platform/ui/UiSystem.h"
#include "tests/game/GameWorldFixture.h"

using namespace Vantorel;
using platform::Json;

namespace {

// The counts default to exactly one item per successful draw, so a test that does not care about
// amounts can count items as draws.
LootItem row(const std::string& name, float weight, int minCount = 1, int maxCount = 1) {
    LootItem item;
    item.item.iventoryItemSOName = name;
    item.Weight = weight;
    item.MinCountItem = minCount;
    item.MaxCountItem = maxCount;
    return item;
}

// The first argument is the weight of drawing nothing. It competes with the weights of the rows: 0
// leaves no room for an empty first draw.
std::shared_ptr<LootItemTable> table(float noDrop, std::vector<LootItem> rows) {
    auto t = std::make_shared<LootItemTable>();
    t->WeightToNoDrop = noDrop;
    t->OneItemFromList = std::move(rows);
    return t;
}

TEST(LootItemTable, DrawRules) {
    platform::Random::initState(5);
    struct Case {
        const char* what;
        std::shared_ptr<LootItemTable> table;
        int draws;
        // Checked on each of 200 rolls.
        bool (*holds)(const std::vector<AddInventoryItem>&);
    };
    // Captures nothing, as the lambdas in the list below, so it converts to the plain function
    // pointer that Case holds.
    const auto none = [](const std::vector<AddInventoryItem>& r) { return r.empty(); };
    const Case cases[] = {
        {"no draws", table(0, {row("Pistol", 1)}), 0, none},
        {"negative draws", table(0, {row("Pistol", 1)}), -2, none},
        {"no rows", table(100, {}), 3, none},
        {"a row of weight 0 is never drawn", table(10, {row("Rifle", 0), row("Pistol", 5)}), 3,
         [](const std::vector<AddInventoryItem>& r) {
             for (const auto& i : r)
                 if (i.iventoryItemSOName != "Pistol") return false;
             return true;
         }},
        {"two of two", table(0, {row("Shotgun", 1, 2, 2)}), 1,
         [](const std::vector<AddInventoryItem>& r) { return r.size() == 2; }},
        {"a count below one adds nothing", table(0, {row("Shotgun", 1, 0, 0)}), 3, none},
        {"no weight for nothing: the first draw gives an item", table(0, {row("Pistol", 3)}), 1,
         [](const std::vector<AddInventoryItem>& r) { return r.size() == 1; }},
    };
    // A roll is random, so one good result proves little; each rule has to hold 200 times in a
    // row. The message names the case and the roll that broke it.
    for (const Case& c : cases)
        for (int roll = 0; roll < 200; ++roll)
            ASSERT_TRUE(c.holds(c.table->GetRandomLoot(c.draws))) << c.what << ", roll " << roll;
}

// The running total is not reset between draws: with 100 for nothing and two rows of 50, three
// draws give an item with chances 1/2, 1/3 and 1/4 (a reset total would give 1/2 each time).
TEST(LootItemTable, EveryFurtherDrawIsLessLikelyToGiveAnItem) {
    // With a fixed seed the average is the same on each run, so the tolerance below cannot fail
    // now and then by chance.
    platform::Random::initState(17);
    // The item rows weigh 100 together, and each draw adds that to the running total: 200, 300,
    // then 400. The item chances are therefore 100/200, 100/300 and 100/400.
    const auto t = table(100, {row("Pistol", 50), row("Shotgun", 50)});
    const int rolls = 20000;
    int items = 0;
    std::set<std::string> seen;
    for (int i = 0; i < rolls; ++i)
        for (const auto& item : t->GetRandomLoot(3)) {
            ++items;
            seen.insert(item.iventoryItemSOName);
        }
    // The chances add up to about 1.083 items a roll. A total reset on each draw would give 1.5,
    // far outside the tolerance of 0.03.
    EXPECT_NEAR(double(items) / rolls, 0.5 + 1.0 / 3 + 0.25, 0.03);
    // Both rows must turn up; the average alone would also be met if one row took the whole share
    // of the two.
    EXPECT_EQ(seen, (std::set<std::string>{"Pistol", "Shotgun"}));
}

// A world with physics and the layer table, a game manager whose obstacle mask is "Obstacle",
// and an enemy's drop points.
class LootDropTest : public GameWorldFixture {
  protected:
    // The layer and collision settings have to be in place before the obstacle boxes are created,
    // and the seed makes the order of the random picks repeatable.
    LootDropTest() {
        auto& physics = world.addSubsystem(std::make_unique<platform::PhysicsWorld>());
        platform::LoadContext ctx("test settings");
        physics.applySettings(*res.readJson("Settings/Physics"), ctx);
        platform::Random::initState(3);
    }

    // The enemy's drop points at these positions.
    LootDropPoint& points(const std::vector<platform::Vec3>& at) {
        // Each call creates an object with the same name, and the points are referred to by path.
        // The previous enemy must be destroyed first, or the same path would fit two objects.
        auto& enemy = world.createObject("Enemy");
        Json refs = Json::array();
        for (size_t i = 0; i < at.size(); ++i) {
            auto& p = world.createObject(fmt::format("P{}", i), &enemy.transform());
            p.transform().setPosition(at[i]);
            refs.push_back(p.path());
        }
        auto& drop = enemy.addComponent<LootDropPoint>();
        platform::LoadContext ctx("test");
        // The points are handed over as paths through the field reader, the way stored data would
        // set them. A radius of 1 leaves a point free when the nearest box, half a unit deep,
        // stands 5 units away.
        platform::readFields(LootDropPoint::type(), &drop,
                             {{"_lootPoints", refs}, {"_overlapSphereRadius", 1}}, ctx);
        return drop;
    }
    void obstacle(platform::Vec3 at) {
        auto& box = world.createObject("Box");
        // The layer decides whether the box blocks a point: the search looks for the obstacle
        // mask, not for any collider.
        box.setLayer(platform::Layers::nameToLayer("Obstacle"));
        box.transform().setPosition(at);
        box.addComponent<platform::BoxCollider>().setSize({1, 1, 1});
    }
    // The inventory's rig from the handler tests, for the crate's roll.
    void rig(int levelIndex) {
        placeRig(levelIndex);
        world.step(1);
    }
};

TEST_F(LootDropTest, AFreePointIsPickedAndABlockedSetStillGivesAPoint) {
    rig(0);
    struct Case {
        const char* what;
        std::vector<platform::Vec3> points;
        std::vector<platform::Vec3> obstacles;
        // Points differ only in x, so x alone identifies the one picked. When all are blocked, any
        // of them is allowed.
        std::set<float> allowedX;  // where the picked point may lie
        bool found;
    };
    const Case cases[] = {
        {"one point", {{4, 0, 0}}, {}, {4}, true},
        {"the one free point of three",
         {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}},
         {{0, 0, 0}, {10, 0, 0}},
         {5},
         true},
        {"all blocked", {{0, 0, 0}, {5, 0, 0}}, {{0, 0, 0}, {5, 0, 0}}, {0, 5}, false},
    };
    for (const Case& c : cases) {
        for (const auto& o : c.obstacles) obstacle(o);
        LootDropPoint& drop = points(c.points);
        world.step(2);  // the colliders enter the physics world
        // Ten picks per case, because a single random pick could hit the free point by luck.
        for (int pick = 0; pick < 10; ++pick) {
            // A new capture for each pick, so a warning from one cannot count for the next.
            platform::LogCapture log;
            const platform::GameObject* point = drop.GetValidRandomPoint();
            ASSERT_NE(point, nullptr) << c.what;
            EXPECT_TRUE(c.allowedX.contains(point->transform().position().x)) << c.what;
            EXPECT_EQ(log.contains("Not found any valid point"), !c.found) << c.what;
        }
        // Boxes and enemy are removed at once, so the next case sees only its own obstacles and
        // points.
        for (auto* o : world.findObjectsOfType<platform::BoxCollider>())
            world.destroyImmediate(o->gameObject());
        world.destroyImmediate(drop.gameObject());
    }
}

// A roll that gives nothing still leaves the handler's health pack in the crate.
TEST_F(LootDropTest, ACrateIsNeverEmpty) {
    struct Case {
        int levelIndex;  // the rig's second band never gives anything
        bool emptyRoll;
    };
    // Level 0 lies in a band that gives loot and level 5 in the one that does not, so both ways of
    // filling a crate are run.
    for (const Case c : {Case{0, false}, Case{5, true}}) {
        rig(c.levelIndex);
        platform::LogCapture log;
        auto& crate = world.createObject("Crate").addComponent<LootDrop>();
        crate.Init({0, 0, 0}, 0);
        // Init fills this list during the call; no step is needed before it is read.
        const auto& items = crate.chestItems.addInventoryItemsList;
        ASSERT_FALSE(items.empty()) << c.levelIndex;
        // Checked in both directions: the fallback must be logged when the roll is empty and must
        // stay silent when it is not.
        EXPECT_EQ(log.contains("default health pack"), c.emptyRoll);
        if (c.emptyRoll) {
            ASSERT_EQ(items.size(), 1u);
            EXPECT_EQ(items[0].iventoryItemSOName, "SmallHealth");
            EXPECT_EQ(items[0].gridPosition, platform::IVec2(5, 0));
        }
    }
}

}  // namespace
