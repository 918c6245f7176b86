/*
 * Runs inventories in a small world built for each test and checks what a placement, merge,
 * removal, save or load leaves behind. The fixture creates a backpack and a chest, both 10 x 10
 * cells of 50 units, and a fake coordinator that supplies item definitions and records the calls
 * inventories make on it. Tests mostly act through place() or Load(), then compare the grid cells
 * read by occupied(), the placedObjectsAndIds map, the events raised and the captured log. Item
 * ids, GameManager::Instance and the canWeaponBulletsMerge flag influence results, so the fixture
 * sets up the globals before any inventory is used.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "game/flow/GameManager.h"
#include "game/inventory/InventorySystem.h"
#include "game/weapons/AllWeaponList.h"
#include "platform/app/EngineTypes.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/UiSystem.h"

using namespace Vantorel;
using platform::IVec2;
using Dir = PlacedObjectTypeSO::Dir;

namespace {

// The coordinator's side, recorded: the backpack, item definitions through the shipped weapon
// list, and the weapon buttons' ammunition.
class FakeLinks final : public platform::Component, public InventoryLinks {
  public:
    PLATFORM_TYPE()
    const InventorySystem* player = nullptr;
    // Null until the fixture has loaded the list, so item lookups must wait until then.
    const AllWeaponList* weapons = nullptr;
    // Keyed by item id. An id that is absent means no button was updated for it, which is how the
    // merge test proves that a refused drop left the buttons alone.
    std::map<int, int> buttonAmmo;
    int binClosings = 0;
    int dragSetups = 0;
    const platform::GameObject* gridVisual = nullptr;

    const InventorySystem* backpack() const override { return player; }
    InventoryItemSO* GetIventoryItemSoFromName(const std::string& name) const override {
        return weapons->GetIventoryItemSoFromName(name);
    }
    void CloseBin() override { ++binClosings; }
    void SetButtonAmmo(int uniqueId, int ammo) override { buttonAmmo[uniqueId] = ammo; }
    // Only counts. A successful placement calls it once, while a refused one must not, so the
    // total equals the number of items really put down.
    void SetupDragDrop(PlacedObject&, InventorySystem&, int, int) override { ++dragSetups; }
    const platform::GameObject* GridVisual() const override { return gridVisual; }
};

// The descriptor is a function-local static: it is built on the first call, and the returned
// reference stays valid for later ones.
const platform::TypeInfo& FakeLinks::type() {
    static const platform::TypeInfo info =
        platform::makeType<FakeLinks, platform::Component>("FakeInventoryLinks");
    return info;
}

class InventorySystemTest : public ::testing::Test {
  protected:
    // A fatal assertion needs a function returning void, so the check sits here and not in the
    // constructor. When it fails the test body is skipped, which keeps item() from going through a
    // null weapon list.
    void SetUp() override { ASSERT_NE(links.weapons, nullptr); }

    // The coordinator is a component of the world, found through the world's links.
    FakeLinks& makeLinks() {
        auto& links = world.createObject("Links").addComponent<FakeLinks>();
        SetInventoryLinks(world, links);
        return links;
    }

    // Members are already built when this body runs, so links exists and only its pointers are
    // still to be filled. The weapon list comes before any item lookup, and the backpack must
    // exist before links.player can point at it.
    InventorySystemTest() {
        platform::registerEngineTypes();
        registerGameTypes();
        res.addRoot(VANTOREL_SOURCE_DIR "/resources");
        world.addSubsystem(std::make_unique<platform::ui::UiSystem>());
        links.weapons = res.load<AllWeaponList>("Weapons/AllWeaponList");
        // The counter is static and survives from one test to the next. Starting at 0 makes the
        // first loaded item get id 1 whatever ran before.
        InventorySystem::tempIdCounter = 0;
        auto& managerObject = world.createObject("GameManager");
        managerObject.setActive(false);  // its start-up loads a level; only its flag is read here
        gameManager = &managerObject.addComponent<GameManager>();
        // The manager's object is inactive, so the global pointer is set by hand for code that
        // reads the merge flag.
        GameManager::Instance = gameManager;
        backpack = &makeInventory("Backpack");
        chest = &makeInventory("Chest");
        // This is what tells the backpack from the chest: both are built alike, and only the one
        // named here merges dropped weapons.
        links.player = backpack;
    }
    // The manager belongs to the world, which is destroyed after this body. Clearing the pointer
    // first keeps the global from outliving the object it names.
    ~InventorySystemTest() override { GameManager::Instance = nullptr; }

    // Builds the panel while it is inactive and activates it last, so start-up work tied to
    // activation finds the ItemContainer child and both rectangles in place. Activating earlier
    // would show the inventory a half-built panel.
    InventorySystem& makeInventory(const std::string& name) {
        auto& canvas = world.createObject(name);
        canvas.setActive(false);
        canvas.addComponent<platform::ui::RectTransform>();
        auto& container = world.createObject("ItemContainer", &canvas.transform());
        // Pivot and anchors at the lower-left corner, as the panels are laid out.
        auto& rect = container.addComponent<platform::ui::RectTransform>();
        rect.setPivot({0, 0});
        // 500 units at 50 per cell match the 10 x 10 grid that the tests rely on: (9, 9) is the
        // last cell and x = 10 is outside.
        rect.setSizeDelta({500, 500});
        auto& inventory = canvas.addComponent<InventorySystem>();
        canvas.setActive(true);
        return inventory;
    }

    // Dereferences the lookup without a check, so the name must be in the shipped list. It also
    // goes through links and cannot be used once that component is destroyed.
    InventoryItemSO& item(const std::string& name) {
        return *links.GetIventoryItemSoFromName(name);
    }

    // The id is chosen by the caller, unlike in Load, which draws it from the shared counter. The
    // final true arrives at OnItemAdded subscribers as canSetPrefs.
    bool place(InventorySystem& inventory, const std::string& name, IVec2 origin, int id, int ammo,
               Dir dir = Dir::Down) {
        return inventory.TryPlaceItem(item(name), origin, dir, AmmoAndId(id, ammo, name), true);
    }

    // The cells that hold an item, with the item's id.
    static std::map<std::pair<int, int>, int> occupied(InventorySystem& inventory) {
        std::map<std::pair<int, int>, int> cells;
        auto& grid = inventory.GetGrid();
        for (int x = 0; x < grid.GetWidth(); ++x)
            for (int y = 0; y < grid.GetHeight(); ++y)
                if (PlacedObject* placed = grid.GetGridObject(x, y)->GetPlacedObject())
                    cells[{x, y}] = placed->uniqueId;
        return cells;
    }

    // Declaration order matters here: res and links are initialised from world, so world must come
    // first. It is also destroyed last of these members, after the references into it are no
    // longer used.
    platform::World world;
    platform::Resources& res = world.addService(std::make_shared<platform::Resources>(world));
    FakeLinks& links = makeLinks();
    GameManager* gameManager = nullptr;
    InventorySystem* backpack = nullptr;
    InventorySystem* chest = nullptr;
};

TEST_F(InventorySystemTest, PlacementCoversTheFootprintOrFailsUnchanged) {
    platform::LogCapture log;
    std::vector<std::string> added;
    backpack->OnItemAdded.subscribe([&](AmmoAndId a, std::string name, bool canSetPrefs) {
        EXPECT_TRUE(canSetPrefs);
        added.push_back(name + "#" + std::to_string(a.uniqueId));
    });
    // BigHealth is 2 x 2, so from (9, 9) it would also need column 10 and row 10. A refusal must
    // leave the grid empty, not partly filled.
    EXPECT_FALSE(place(*backpack, "BigHealth", {9, 9}, 1, 1)) << "(10, 9) lies outside";
    EXPECT_EQ(log.count("I decide"), 1);
    EXPECT_EQ(log.count("Object cannot be placed"), 1);
    EXPECT_TRUE(occupied(*backpack).empty());

    std::vector<IVec2> announced;
    // Subscribed after the refused try, so the list holds only the cells of the successful one.
    // They are announced with x outer and y inner.
    backpack->GetGrid().OnGridValueChanged.subscribe(
        [&](InventorySystem::InventoryGrid&,
            const InventorySystem::InventoryGrid::OnGridValueChangedEventArgs& e) {
            announced.push_back({e.x, e.y});
        });
    EXPECT_TRUE(place(*backpack, "BigHealth", {8, 8}, 1, 1));
    EXPECT_EQ(announced, (std::vector<IVec2>{{8, 8}, {8, 9}, {9, 8}, {9, 9}}));
    EXPECT_EQ(occupied(*backpack), (std::map<std::pair<int, int>, int>{
                                       {{8, 8}, 1}, {{8, 9}, 1}, {{9, 8}, 1}, {{9, 9}, 1}}));
    // The pistol covers (7, 8) and (8, 8). The second cell belongs to an item of another kind, so
    // there is nothing to merge with and the try fails.
    EXPECT_FALSE(place(*backpack, "Pistol", {7, 8}, 2, 5)) << "(8, 8) is taken";
    EXPECT_FALSE(place(*backpack, "Pistol", {0, 0}, 3, 5, Dir(7)))
        << "a footprint without cells lies nowhere";
    EXPECT_EQ(added, (std::vector<std::string>{"BigHealth#1"}));
    EXPECT_EQ(backpack->placedObjectsAndIds.size(), 1u);
    // Two tries succeed or fail on BigHealth and two fail on the pistol, giving 4 closings but a
    // single drag setup.
    EXPECT_EQ(links.binClosings, 4) << "every try shows the closed bin";
    EXPECT_EQ(links.dragSetups, 1);
}

// Checks one item in four orientations, since the pivot must move when the picture turns or it
// would leave its cells. Left, for example, has offset (0, 3): the pivot goes to (2 * 50, (3 + 3)
// * 50) = (100, 300), and a -90 degree turn brings the 150 x 50 picture down over (100, 150) to
// (150, 300).
TEST_F(InventorySystemTest, TurnedItemsLieOverTheirCells) {
    struct Case {
        Dir dir;
        platform::Vec2 pivot;  // lower-left of the origin cell plus the rotation offset, x 50
        // Degrees about z, the negative of the orientation's rotation angle.
        float turn;
        std::vector<std::pair<int, int>> cells;
    };
    // A 3 x 1 shotgun at (2, 3).
    for (const Case& c : {Case{Dir::Down, {100, 150}, 0, {{2, 3}, {3, 3}, {4, 3}}},
                          Case{Dir::Up, {250, 200}, -180, {{2, 3}, {3, 3}, {4, 3}}},
                          Case{Dir::Left, {100, 300}, -90, {{2, 3}, {2, 4}, {2, 5}}},
                          Case{Dir::Right, {150, 150}, -270, {{2, 3}, {2, 4}, {2, 5}}}}) {
        PlacedObject* placed = nullptr;
        // The handler writes to this round's local pointer, so it is unsubscribed before the round
        // ends. Left in place, it would later write through a dead reference.
        backpack->OnObjectPlaced.subscribe(*gameManager, 1,
                                           [&](InventorySystem& sender, PlacedObject& p) {
                                               EXPECT_EQ(&sender, backpack);
                                               placed = &p;
                                           });
        ASSERT_TRUE(place(*backpack, "Shotgun", {2, 3}, 7, 12, c.dir)) << int(c.dir);
        backpack->OnObjectPlaced.unsubscribe(*gameManager, 1);
        ASSERT_NE(placed, nullptr);
        const auto* rect = placed->getComponent<platform::ui::RectTransform>();
        EXPECT_EQ(rect->anchoredPosition(), c.pivot) << int(c.dir);
        // A quaternion and its negative describe the same rotation, so the absolute dot product is
        // compared with 1. This also accepts -270 degrees stored as 90.
        EXPECT_NEAR(std::abs(glm::dot(platform::euler({0, 0, c.turn}),
                                      placed->transform().localRotation())),
                    1, 1e-5f)
            << int(c.dir);
        // The turned rectangle lies exactly over its cells, in the container's space.
        const auto& container = *backpack->GetItemContainer();
        // Starts inverted, so the first corner replaces both bounds. Taking the extremes of the
        // corners makes the check independent of which corner the turn moved where.
        platform::Vec2 low{1e9f, 1e9f}, high{-1e9f, -1e9f};
        for (const auto corner : rect->worldCorners()) {
            low = glm::min(low, container.worldToLocal(corner));
            high = glm::max(high, container.worldToLocal(corner));
        }
        const auto first = c.cells.front(), last = c.cells.back();
        EXPECT_NEAR(low.x, first.first * 50.f, 1e-3f) << int(c.dir);
        EXPECT_NEAR(low.y, first.second * 50.f, 1e-3f) << int(c.dir);
        // The far edge is one cell beyond the last cell's index: for Down the last cell is (4, 3),
        // so the right edge is 5 * 50 = 250.
        EXPECT_NEAR(high.x, (last.first + 1) * 50.f, 1e-3f) << int(c.dir);
        EXPECT_NEAR(high.y, (last.second + 1) * 50.f, 1e-3f) << int(c.dir);
        EXPECT_EQ(placed->transform().parent(), &backpack->GetItemContainer()->transform());
        std::vector<std::pair<int, int>> cells;
        for (const auto& [cell, id] : occupied(*backpack)) cells.push_back(cell);
        EXPECT_EQ(cells, c.cells) << int(c.dir);
        EXPECT_EQ(placed->AmmoCount(), 12);
        EXPECT_EQ(placed->nameString, "Shotgun");
        // Frees the cells, because the next orientation starts at the same origin with the same
        // id.
        backpack->RemoveItemAt({2, 3}, "");
    }
}

// The first case meets the conditions for a merge and each later one breaks a single condition:
// the target, the flag, the kind of item or the id. An item must not merge with itself, which is
// what an equal id means.
TEST_F(InventorySystemTest, SameWeaponDroppedOnTheBackpackMergesItsAmmunition) {
    struct Case {
        const char* what;
        bool player;
        bool mergeOn;
        const char* name;
        int droppedId;
        bool merges;
    };
    for (const Case c : {Case{"backpack", true, true, "Pistol", 9, true},
                         Case{"chest", false, true, "Pistol", 9, false},
                         Case{"merging off", true, false, "Pistol", 9, false},
                         Case{"health pack", true, true, "BigHealth", 9, false},
                         Case{"same id", true, true, "Pistol", 5, false}}) {
        InventorySystem& target = c.player ? *backpack : *chest;
        gameManager->canWeaponBulletsMerge = c.mergeOn;
        links.buttonAmmo.clear();
        ASSERT_TRUE(place(target, c.name, {4, 4}, 5, 10));
        int events = 0;
        target.OnItemAdded.subscribe(*gameManager, 2,
                                     [&](AmmoAndId, std::string, bool) { ++events; });
        platform::LogCapture log;
        // The dropped item's first cell (3, 4) is free; its second lies on the first item.
        EXPECT_EQ(place(target, c.name, {3, 4}, c.droppedId, 7), c.merges) << c.what;
        target.OnItemAdded.unsubscribe(*gameManager, 2);
        EXPECT_EQ(log.contains("Matched"), c.merges) << c.what;
        // A merge returns true from TryPlaceItem yet raises no OnItemAdded, as no new item exists.
        // Callers cannot take true to mean that the dropped id is now in the inventory.
        EXPECT_EQ(events, 0) << c.what;
        EXPECT_EQ(target.placedObjectsAndIds.size(), 1u) << c.what;
        // On a merge the lying item keeps id 5 and holds 10 + 7 = 17; otherwise its 10 stay
        // untouched. The button update uses id 5 as well, not the dropped 9.
        EXPECT_EQ(target.placedObjectsAndIds.at(5)->AmmoCount(), c.merges ? 17 : 10) << c.what;
        const std::map<int, int> buttons =
            c.merges ? std::map<int, int>{{5, 17}} : std::map<int, int>{};
        EXPECT_EQ(links.buttonAmmo, buttons) << c.what;
        target.RemoveAllItems();
    }
}

TEST_F(InventorySystemTest, MergedAmmunitionStopsAtTheLargestCount) {
    // Adding 7 to most - 3 would pass the largest int by 4, and signed overflow is undefined, so
    // the sum has to be capped before it is stored.
    const int most = std::numeric_limits<int>::max();
    ASSERT_TRUE(place(*backpack, "Pistol", {4, 4}, 5, most - 3));
    EXPECT_TRUE(place(*backpack, "Pistol", {3, 4}, 9, 7));
    EXPECT_EQ(backpack->placedObjectsAndIds.at(5)->AmmoCount(), most) << "no wrap to negative";
    EXPECT_EQ(links.buttonAmmo.at(5), most);
}

TEST_F(InventorySystemTest, WithItsCoordinatorGoneAnInventoryFindsNoItems) {
    // From here links refers to a destroyed object. The test therefore uses Load with text,
    // because place() and item() would go through that reference.
    world.destroyImmediate(links.gameObject());
    platform::LogCapture log;
    backpack->Load(
        R"({"addInventoryItemsList":[{"iventoryItemSOName":"Pistol","gridPosition":{"x":0,"y":0},"dir":0,"Ammo":5}]})");
    EXPECT_TRUE(backpack->placedObjectsAndIds.empty());
    EXPECT_TRUE(log.contains("no item named \"Pistol\""));
}

// Footprint cells are tried in order and the first one that is not free decides: a matching weapon
// takes the ammunition, while anything else, including the grid's edge, refuses the drop.
TEST_F(InventorySystemTest, AnEarlierBlockedCellStopsAMerge) {
    ASSERT_TRUE(place(*backpack, "Pistol", {1, 0}, 5, 10));
    ASSERT_TRUE(place(*backpack, "SmallHealth", {0, 1}, 6, 1));
    // Left-turned pistol at (0, 0) covers (0, 0) then (0, 1): the health pack comes first.
    EXPECT_FALSE(place(*backpack, "Pistol", {0, 0}, 9, 7, Dir::Left));
    // A pistol at (0, 0) covers (0, 0), then (1, 0): the pistol there takes the ammunition.
    EXPECT_TRUE(place(*backpack, "Pistol", {0, 0}, 9, 7));
    EXPECT_EQ(backpack->placedObjectsAndIds.at(5)->AmmoCount(), 17);
    EXPECT_FALSE(place(*backpack, "Pistol", {9, 0}, 9, 7))
        << "the first cell past the edge fails before any merge";
}

TEST_F(InventorySystemTest, RemovalTakesTheWholeItemFromAnyOfItsCells) {
    ASSERT_TRUE(place(*chest, "Rifle", {0, 0}, 3, 40));
    ASSERT_TRUE(place(*chest, "BigHealth", {5, 5}, 4, 1));
    ASSERT_TRUE(place(*chest, "Pistol", {0, 9}, 8, 12));
    std::vector<AmmoAndId> removed;
    chest->OnItemRemoved.subscribe([&](AmmoAndId a) { removed.push_back(a); });

    // An empty cell gives back the fixed value (0, 10, "") and raises no event. The result
    // therefore has to be told apart by its id or name, since its ammo is not zero.
    EXPECT_EQ(chest->RemoveItemAt({2, 2}, "Rifle"), AmmoAndId(0, 10, "")) << "an empty cell";
    EXPECT_TRUE(removed.empty());
    EXPECT_EQ(chest->RemoveItemAt({3, 0}, ""), AmmoAndId(3, 40, "Rifle"))
        << "the rifle's last cell";
    EXPECT_EQ(occupied(*chest).count({0, 0}), 0u);

    // Id 42 is not in the chest and the call changes nothing. Id 8 goes from 12 to 5, which shows
    // up later in its removal event.
    chest->SetPlacedObjectAmmoUsingID(42, 99);
    chest->SetPlacedObjectAmmoUsingID(8, 5);
    chest->RemoveItemUsingId(4);
    // Removal by id remembers the item's origin; LoadDefault later places items there.
    EXPECT_EQ(chest->lastGridPosition, IVec2(5, 5));
    chest->RemoveAllItems();
    EXPECT_EQ(removed,
              (std::vector<AmmoAndId>{{3, 40, "Rifle"}, {4, 1, "BigHealth"}, {8, 5, "Pistol"}}));
    EXPECT_TRUE(occupied(*chest).empty());
    EXPECT_TRUE(chest->placedObjectsAndIds.empty());

    platform::LogCapture log;
    chest->RemoveItemUsingId(4);
    EXPECT_TRUE(log.contains("no item with id 4"))
        << "an unknown id is named, nothing else happens";
}

// Ids and placement order play no part in the list. The pistol ends at (1, 0), the small health
// pack at (0, 5) and the shotgun at (4, 4), so by x of the last cell the health pack comes first,
// although the pistol starts at (0, 0).
TEST_F(InventorySystemTest, SaveListsItemsByTheLastCellOfTheirFootprint) {
    EXPECT_EQ(backpack->Save(), R"({"addInventoryItemsList":[]})");
    ASSERT_TRUE(place(*backpack, "Pistol", {0, 0}, 1, 12));
    ASSERT_TRUE(place(*backpack, "SmallHealth", {0, 5}, 2, 1));
    ASSERT_TRUE(place(*backpack, "Shotgun", {4, 2}, 3, 9, Dir::Left));
    EXPECT_EQ(
        backpack->Save(),
        R"({"addInventoryItemsList":[)"
        R"({"iventoryItemSOName":"SmallHealth","gridPosition":{"x":0,"y":5},"dir":0,"Ammo":1},)"
        R"({"iventoryItemSOName":"Pistol","gridPosition":{"x":0,"y":0},"dir":0,"Ammo":12},)"
        R"({"iventoryItemSOName":"Shotgun","gridPosition":{"x":4,"y":2},"dir":2,"Ammo":9}]})");
}

TEST_F(InventorySystemTest, LoadRestoresTheSavedTextWithFreshIds) {
    // The records already stand in the order Save writes, by last cell, which is what lets the
    // saved text be compared with this one directly.
    const std::string text =
        R"({"addInventoryItemsList":[)"
        R"({"iventoryItemSOName":"Pistol","gridPosition":{"x":1,"y":1},"dir":3,"Ammo":12},)"
        R"({"iventoryItemSOName":"Rifle","gridPosition":{"x":5,"y":0},"dir":1,"Ammo":33},)"
        R"({"iventoryItemSOName":"BigHealth","gridPosition":{"x":8,"y":8},"dir":0,"Ammo":1}]})";
    std::vector<std::pair<int, bool>> added;
    backpack->OnItemAdded.subscribe([&](AmmoAndId a, std::string, bool canSetPrefs) {
        added.push_back({a.uniqueId, canSetPrefs});
    });
    bool completed = false;
    backpack->Load(text, [&] { completed = true; });
    EXPECT_TRUE(completed);
    // Ids follow record order from 1, and canSetPrefs is false, so subscribers can tell a load
    // from a player's placement.
    EXPECT_EQ(added, (std::vector<std::pair<int, bool>>{{1, false}, {2, false}, {3, false}}));
    EXPECT_EQ(backpack->Save(), text);

    chest->Load(ListAddInventoryItem{{{"Pistol", {0, 0}, Dir::Down, 4}}});
    EXPECT_EQ(chest->placedObjectsAndIds.begin()->first, 4) << "one counter for all inventories";
}

// A stored amount of 0 means "not recorded" and is replaced by a random draw; 12 is kept as it is.
// The range is half-open: x can occur, y cannot.
TEST_F(InventorySystemTest, RecordsWithoutAmmunitionDrawFromTheDefaultRange) {
    const auto& range = item("Pistol").defaultBulletRange;
    // A fixed seed makes the twenty draws the same on each run.
    platform::Random::initState(11);
    for (int i = 0; i < 20; ++i) {
        chest->Load(ListAddInventoryItem{{{"Pistol", {0, 0}, Dir::Down, 0}}});
        const int ammo = chest->placedObjectsAndIds.begin()->second->AmmoCount();
        EXPECT_GE(ammo, range.x);
        EXPECT_LT(ammo, range.y);
        // Without this the next pistol would find its cell taken, and begin() would still return
        // the old one.
        chest->RemoveAllItems();
    }
    chest->Load(ListAddInventoryItem{{{"Pistol", {0, 0}, Dir::Down, 12}}});
    EXPECT_EQ(chest->placedObjectsAndIds.begin()->second->AmmoCount(), 12);
}

// Damage is contained at the smallest level: unreadable text loads nothing, an unknown name or
// orientation drops that record, and a bad number or cell falls back to its default. The
// completion callback runs in each case, so a caller waiting for it is not left hanging.
TEST_F(InventorySystemTest, BrokenSaveTextsLoadWhatTheyCanAndSayWhere) {
    // Lies in row 5, away from the rifle in row 0, so its loading depends only on how the broken
    // record before it is handled.
    const std::string pistol =
        R"({"iventoryItemSOName":"Pistol","gridPosition":{"x":0,"y":5},"dir":0,"Ammo":12})";
    const auto list = [](const std::string& records) {
        return R"({"addInventoryItemsList":[)" + records + "]}";
    };
    struct Case {
        std::string text;
        const char* logged;
        std::vector<std::string> loaded;
    };
    for (
        const Case& c :
        {Case{"{not json", "does not parse", {}}, Case{"", "does not parse", {}},
         Case{R"({"addInventoryItemsList":5})", "$.addInventoryItemsList: expected a list", {}},
         Case{list(R"({"iventoryItemSOName":"Bazooka","dir":0,"Ammo":3},)" + pistol),
              "record 0: no item named \"Bazooka\"",
              {"Pistol"}},
         Case{list(R"({"iventoryItemSOName":"Rifle","dir":7,"Ammo":3},)" + pistol),
              "record 0 (\"Rifle\"): dir 7",
              {"Pistol"}},
         Case{
             list(
                 R"({"iventoryItemSOName":"Rifle","gridPosition":{"x":0,"y":0},"dir":0,"Ammo":-3},)" +
                 pistol),
             "record 0 (\"Rifle\"): Ammo -3 is negative",
             {"Rifle", "Pistol"}},
         // A number that does not fit an int is refused, not cast: Ammo stays 0 (a fresh amount
         // is drawn) and the cell stays (0, 0).
         Case{
             list(
                 R"({"iventoryItemSOName":"Rifle","gridPosition":{"x":0,"y":0},"dir":0,"Ammo":1e30},)" +
                 pistol),
             "$.addInventoryItemsList[0].Ammo: number",
             {"Rifle", "Pistol"}},
         Case{
             list(
                 R"({"iventoryItemSOName":"Rifle","gridPosition":{"x":3000000000,"y":0},"dir":0,"Ammo":4},)" +
                 pistol),
             "$.addInventoryItemsList[0].gridPosition: number out of range",
             {"Rifle", "Pistol"}},
         Case{
             list(
                 R"({"iventoryItemSOName":"Rifle","gridPosition":{"x":0,"y":0},"dir":0,"Ammo":4294967299},)" +
                 pistol),
             "$.addInventoryItemsList[0].Ammo: number",
             {"Rifle", "Pistol"}},
         // The broken member keeps its default (0, 0); the record still loads.
         Case{list(R"({"iventoryItemSOName":"Rifle","gridPosition":"here","Ammo":3},)" + pistol),
              "$.addInventoryItemsList[0].gridPosition",
              {"Rifle", "Pistol"}}}) {
        platform::LogCapture log;
        bool completed = false;
        backpack->Load(c.text, [&] { completed = true; });
        EXPECT_TRUE(completed) << c.text;
        EXPECT_TRUE(log.contains(c.logged)) << c.text;
        EXPECT_TRUE(log.contains("/Backpack")) << "the line names the inventory: " << c.text;
        std::vector<std::string> loaded;
        for (const auto& [id, placed] : backpack->placedObjectsAndIds)
            loaded.push_back(placed->nameString);
        EXPECT_EQ(loaded, c.loaded) << c.text;
        for (const auto& [id, placed] : backpack->placedObjectsAndIds) {
            if (placed->nameString == "Rifle") {
                // The bound covers both kept amounts, such as 3 or 4, and drawn ones. It also
                // shows that -3 is replaced and not stored.
                EXPECT_TRUE(placed->AmmoCount() > 0 && placed->AmmoCount() < 61) << c.text;
            }
        }
        backpack->RemoveAllItems();
    }
}

// The positions in the default records are ignored. Removing the rifle by id leaves (3, 6) as the
// target, the pistol takes it instead of (7, 7), and the shotgun is then refused at the same cell.
TEST_F(InventorySystemTest, DefaultItemsGoWhereTheLastItemRemovedByIdLay) {
    ListAddInventoryItem defaults{
        {{"Pistol", {7, 7}, Dir::Down, 12}, {"Shotgun", {0, 0}, Dir::Down, 8}}};
    ASSERT_TRUE(place(*backpack, "Rifle", {3, 6}, 50, 30));
    backpack->RemoveItemUsingId(50);
    platform::LogCapture log;
    backpack->LoadDefault(defaults);
    ASSERT_EQ(backpack->placedObjectsAndIds.size(), 1u);
    EXPECT_EQ(backpack->placedObjectsAndIds.begin()->second->origin, IVec2(3, 6));
    EXPECT_EQ(log.count("Object cannot be placed"), 1) << "the shotgun finds the pistol there";
}

// The shotgun lies turned Left, but the outline is a child of the picture and turns with it. Its
// size is therefore counted unturned: 3 cells of 50 give 150 x 50, not 50 x 150.
TEST_F(InventorySystemTest, DraggedItemOutlineHasOneCellPerUnturnedCell) {
    // Set before the outline is requested, since the fake returns null for the prefab by default.
    links.gridVisual = res.loadPrefab("Items/Templates/GridVisual");
    ASSERT_NE(links.gridVisual, nullptr);
    ASSERT_TRUE(place(*backpack, "Shotgun", {0, 0}, 1, 5, Dir::Left));
    auto& picture = backpack->placedObjectsAndIds.at(1)->transform().child(0)->gameObject();
    const auto cells =
        InventoryItemSO::CreateVisualGridOther(picture.transform(), item("Shotgun"), 50);
    ASSERT_EQ(cells.size(), 3u);
    auto& outline = picture.transform().child(0)->gameObject();
    EXPECT_EQ(outline.name(), "GridVisual") << "first child: drawn behind the picture";
    // The template stays hidden and only the cells made for this item are active; otherwise a
    // fourth square would show.
    EXPECT_FALSE(outline.transform().find("Template")->gameObject().activeSelf());
    for (auto* cell : cells) EXPECT_TRUE(cell->activeSelf());
    EXPECT_EQ(outline.getComponent<platform::ui::RectTransform>()->sizeDelta(),
              platform::Vec2(150, 50));
    EXPECT_EQ(outline.getComponent<platform::ui::GridLayout>()->cellSize(), platform::Vec2(50, 50));
    EXPECT_FLOAT_EQ(outline.transform().localPosition().z, 1);
}

TEST_F(InventorySystemTest, AmmunitionShowsOnTheItem) {
    ASSERT_TRUE(place(*backpack, "Pistol", {0, 0}, 1, 5));
    PlacedObject& placed = *backpack->placedObjectsAndIds.at(1);
    auto* text =
        placed.transform().find("AmmoText")->gameObject().getComponent<platform::ui::Text>();
    EXPECT_EQ(text->text(), "5");
    // Zero is shown as a number, so an empty weapon does not keep its old count or go blank.
    backpack->SetPlacedObjectAmmoUsingID(1, 0);
    EXPECT_EQ(text->text(), "0");
}

}  // namespace
