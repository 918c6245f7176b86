/*
 * Drives inventory drag and drop from queued pointer, touch and key input to the final grid
 * contents, in a world built by code instead of a scene. The base fixture sets up a canvas with a
 * backpack, a chest and a bin, and registers a links component through which the inventories reach
 * outside services. Tests place items directly, queue input and step the world, then compare the
 * inventories as lists of short strings. Queued input needs a step to take effect, and a dragged
 * item trails the pointer, so position checks wait extra steps. A derived fixture adds the
 * developer's placement tool and its ghost.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "game/flow/GameManager.h"
#include "game/inventory/DeleteButton.h"
#include "game/inventory/InventoryBackground.h"
#include "game/inventory/InventoryDragDrop.h"
#include "game/inventory/InventoryDragDropSystem.h"
#include "game/inventory/InventoryItemGhost.h"
#include "game/inventory/InventoryManualPlacement.h"
#include "game/inventory/InventorySystem.h"
#include "game/weapons/AllWeaponList.h"
#include "platform/app/EngineTypes.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/DevPanel.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/UiSystem.h"

using namespace Vantorel;
using platform::IVec2;
using platform::Vec2;
using Dir = PlacedObjectTypeSO::Dir;

namespace {

// The coordinator's side: items through the shipped weapon list, drag set-up of new instances
// and the shipped outline template.
class Links final : public platform::Component, public InventoryLinks {
  public:
    PLATFORM_TYPE()
    const InventorySystem* player = nullptr;
    const AllWeaponList* weapons = nullptr;
    const platform::GameObject* gridVisual = nullptr;
    std::map<int, int> buttonAmmo;

    const InventorySystem* backpack() const override { return player; }
    InventoryItemSO* GetIventoryItemSoFromName(const std::string& name) const override {
        // The list pointer is followed without a check, so the fixture must set it before the
        // first item is placed.
        return weapons->GetIventoryItemSoFromName(name);
    }
    void CloseBin() override {}
    void SetButtonAmmo(int uniqueId, int ammo) override { buttonAmmo[uniqueId] = ammo; }
    void SetupDragDrop(PlacedObject& instance, InventorySystem& inventory, int width,
                       int height) override {
        // The component is used without a null check, so an instance passed in here has to carry
        // an InventoryDragDrop.
        instance.getComponent<InventoryDragDrop>()->Setup(inventory, width, height);
    }
    const platform::GameObject* GridVisual() const override { return gridVisual; }
};

const platform::TypeInfo& Links::type() {
    // A function-local static is built on the first call and shared by later ones, so the type
    // description keeps one address for the whole run.
    static const platform::TypeInfo info =
        platform::makeType<Links, platform::Component>("DragDropTestLinks");
    return info;
}

// What an inventory holds, as "Name@x,y/dir#id:ammo" per item, sorted by id.
std::vector<std::string> contents(const InventorySystem& inventory) {
    // An entry whose object is gone yields null and is left out. The dir digit is the enum's
    // number, which the turning test pins down as 0 Down, 2 Left, 1 Up and 3 Right. An unturned
    // pistol at (5, 2) with id 1 and 12 ammo reads "Pistol@5,2/0#1:12".
    std::vector<std::string> out;
    for (const auto& [id, ref] : inventory.placedObjectsAndIds)
        if (const PlacedObject* p = ref.get())
            out.push_back(p->nameString + "@" + std::to_string(p->origin.x) + "," +
                          std::to_string(p->origin.y) + "/" + std::to_string(int(p->dir)) + "#" +
                          std::to_string(id) + ":" + std::to_string(p->AmmoCount()));
    return out;
}

// A portrait screen of 1080 x 1920 at scale 1: the backpack (10 x 4 cells of 50) above the chest
// (5 x 2 cells of 80), the bin to the right. Canvas units are pixels with y up.
class DragDropTest : public ::testing::Test {
  protected:
    // The order matters: types are registered before assets are loaded, the links are in place
    // before the inventories are made, and the bin's icons exist before the references to them are
    // set by path.
    DragDropTest() {
        platform::registerEngineTypes();
        registerGameTypes();
        res.addRoot(VANTOREL_SOURCE_DIR "/resources");
        ui.setScreenSize({1080, 1920});
        links.weapons = res.load<AllWeaponList>("Weapons/AllWeaponList");
        links.gridVisual = res.loadPrefab("Items/Templates/GridVisual");
        SetInventoryLinks(world, links);
        auto& managerObject = world.createObject("GameManager");
        managerObject.setActive(false);  // its start-up loads a level; only its flag is read here
        gameManager = &managerObject.addComponent<GameManager>();
        // The table's merge case, 10 + 7 ammo into one pistol, runs with this flag on.
        gameManager->canWeaponBulletsMerge = true;
        GameManager::Instance = gameManager;

        auto& canvas = world.createObject("Canvas");
        canvas.addComponent<platform::ui::Canvas>();
        auto& overlay = world.createObject("Overlay", &canvas.transform());
        // Stretched over the whole canvas, the overlay puts its children's lower-left offsets in
        // screen pixels, which cell() and the drop points rely on.
        stretch(overlay.addComponent<platform::ui::RectTransform>());
        system = &overlay.addComponent<InventoryDragDropSystem>();
        // With these numbers the backpack covers x 100 to 600 and y 1000 to 1200, and the chest x
        // 100 to 500 and y 400 to 560. The gaps between them let a test release an item over no
        // grid at all.
        backpack = &makeInventory(overlay, "Backpack", {100, 1000}, {10, 4}, 50);
        chest = &makeInventory(overlay, "Chest", {100, 400}, {5, 2}, 80);
        // Can only be set now, because the links object is registered before the backpack exists;
        // until this line backpack() returns null.
        links.player = backpack;
        auto& bin = world.createObject("Bin", &overlay.transform());
        place(bin.addComponent<platform::ui::RectTransform>(), {800, 1000}, {150, 150});
        auto& open = world.createObject("Open", &bin.transform());
        auto& closed = world.createObject("Closed", &bin.transform());
        openIcon = &open;
        closedIcon = &closed;
        auto& deleteButton = bin.addComponent<DeleteButton>();
        setRef(deleteButton, "_openIcon", open);
        setRef(deleteButton, "_closedIcon", closed);
        // Starts the bin closed, the state that AnItemOverTheBinOpensIt checks before it moves
        // anything.
        deleteButton.OpenBin(false);
        system->inventorySystemsList = {backpack, chest};
        system->chestInventory = chest;
        system->deleteArea = bin.getComponent<platform::ui::RectTransform>();
        system->deleteButton = &deleteButton;
        // Gives the new components a frame to start, so that test bodies meet running inventories.
        world.step(1);
    }
    ~DragDropTest() override {
        // The static pointer outlives the fixture. This body runs before the members are
        // destroyed, so the pointer is cleared while the world that owns the manager still exists.
        GameManager::Instance = nullptr;
    }

    // Private references are set as the scene file sets them.
    static void setRef(platform::Component& c, const char* field, platform::GameObject& o) {
        platform::LoadContext ctx;
        // The object's path stands in for the reference, so the target must already be in the
        // world under its final parent when this is called.
        c.typeInfo().field(field)->access->read(&c, platform::Json(o.path()), ctx);
    }
    static void stretch(platform::ui::RectTransform& rect) {
        rect.setAnchorMin({0, 0});
        rect.setAnchorMax({1, 1});
        rect.setSizeDelta({0, 0});
    }
    // Both anchors and the pivot sit at the lower left, so the anchored position is simply the
    // distance from the parent's lower-left corner to this one's.
    static void place(platform::ui::RectTransform& rect, Vec2 lowerLeft, Vec2 size) {
        rect.setAnchorMin({0, 0});
        rect.setAnchorMax({0, 0});
        rect.setPivot({0, 0});
        rect.setSizeDelta(size);
        rect.setAnchoredPosition(lowerLeft);
    }

    InventorySystem& makeInventory(platform::GameObject& parent, const std::string& name,
                                   Vec2 lowerLeft, IVec2 cells, float cellSize) {
        auto& panel = world.createObject(name, &parent.transform());
        // Kept inactive until the end, so that the grid size, the cell size and the item container
        // are in place before the inventory becomes active. Adding the component to an active
        // panel could start it with default dimensions.
        panel.setActive(false);
        const Vec2 size = Vec2(cells) * cellSize;
        place(panel.addComponent<platform::ui::RectTransform>(), lowerLeft, size);
        auto& container = world.createObject("ItemContainer", &panel.transform());
        place(container.addComponent<platform::ui::RectTransform>(), {0, 0}, size);
        auto& inventory = panel.addComponent<InventorySystem>();
        inventory.inventoryWidth = cells.x;
        inventory.inventoryHeight = cells.y;
        inventory.inventoryCellSize = cellSize;
        panel.setActive(true);
        // cell() looks the corner up here; an inventory made any other way would silently get (0,
        // 0) from the map's operator[].
        origins[&inventory] = lowerLeft;
        return inventory;
    }

    // Places an item without any pointer input and returns whether it fitted. Callers assert the
    // result, since a failed set-up would make the later comparison meaningless.
    bool put(InventorySystem& inventory, const std::string& name, IVec2 origin, int id, int ammo,
             Dir dir = Dir::Down) {
        return inventory.TryPlaceItem(*links.GetIventoryItemSoFromName(name), origin, dir,
                                      AmmoAndId(id, ammo, name), false);
    }

    // The screen pixel (top-left origin) at the centre of a cell.
    Vec2 cell(InventorySystem& inventory, IVec2 c) {
        // For backpack cell (5, 2) the canvas point is 100 + 5.5 * 50 = 375 and 1000 + 2.5 * 50 =
        // 1125. Flipping y for the input's top-left origin gives the pixel (375, 795).
        const float size = inventory.GetGrid().GetCellSize();
        const Vec2 canvas = origins[&inventory] + (Vec2(c) + 0.5f) * size;
        return {canvas.x, 1920 - canvas.y};
    }
    // The middle of the bin: its corner (800, 1000) plus half of its 150 x 150 size, with y
    // flipped.
    static Vec2 binPoint() { return {875, 1920 - 1075}; }
    // Canvas height 1500 is well above the backpack's top edge at 1200, and x 540 is left of the
    // bin.
    static Vec2 nowhere() { return {540, 1920 - 1500}; }

    // A press, a move in steps with `during` run at the middle step, a rest for the item to
    // catch up with the pointer, and a release.
    void drag(Vec2 from, Vec2 to, const std::function<void()>& during = {}) {
        // The press gets a frame of its own at the starting point, so the cell under it is the one
        // the item is grabbed by.
        input.queuePointer(from, true);
        world.step(1);
        for (int i = 1; i <= 8; ++i) {
            // Runs before the fourth move is queued, with the pointer held at three eighths of the
            // way. The callback may step the world itself, as the turning cases do.
            if (i == 4 && during) during();
            input.queuePointer(from + (to - from) * (float(i) / 8), true);
            world.step(1);
        }
        // The pointer is already at its target after the eighth move; these frames only let the
        // item arrive before the release.
        world.step(20);
        input.queuePointer(to, false);
        world.step(1);
    }
    // Only queues the event. A world step has to come between press and release, and again before
    // the next press, for each turn to count separately.
    void pressR() { input.queueKey(platform::Key::R, true); }
    void releaseR() { input.queueKey(platform::Key::R, false); }

    // Declared first because the references below are initialised from it. Members are destroyed
    // in reverse, so the world goes last, after what refers to it.
    platform::World world;
    platform::Input& input = world.addSubsystem(std::make_unique<platform::Input>());
    platform::ui::UiSystem& ui = world.addSubsystem(std::make_unique<platform::ui::UiSystem>());
    platform::Resources& res = world.addService(std::make_shared<platform::Resources>(world));
    Links& links = world.createObject("Links").addComponent<Links>();
    GameManager* gameManager = nullptr;
    InventoryDragDropSystem* system = nullptr;
    InventorySystem* backpack = nullptr;
    InventorySystem* chest = nullptr;
    platform::GameObject* openIcon = nullptr;
    platform::GameObject* closedIcon = nullptr;
    std::map<const InventorySystem*, Vec2> origins;
};

using Items = std::vector<std::string>;
enum class Where { Backpack, Chest, Nowhere, Bin };

TEST_F(DragDropTest, DropsLandInTheGridUnderThePointerOrGoBack) {
    struct Item {
        bool inChest;
        const char* name;
        IVec2 origin;
        int id;
        int ammo;
        Dir dir = Dir::Down;
    };
    struct Case {
        const char* what;
        std::vector<Item> items;
        bool fromChest;
        // Sets the offset kept between pointer and origin. A pistol at (0, 0) grabbed by (1, 0)
        // and released over (6, 3) lands with its origin at (5, 3).
        IVec2 grab;  // a cell of the dragged item
        Where where;
        // Ignored for Nowhere and Bin, whose rows pass `none`.
        IVec2 drop;  // the cell the pointer is released over, in a grid
        int turns;   // R presses during the drag
        Items backpackAfter, chestAfter;
        // Null when the row makes no claim about the log.
        const char* logLine;
    };
    const auto Backpack = Where::Backpack, Chest = Where::Chest, Nowhere = Where::Nowhere,
               Bin = Where::Bin;
    const IVec2 none{0, 0};
    // The expected cells follow from a 2 x 1 pistol and a 3 x 1 shotgun. Released at column 9, a
    // shotgun would need columns 9 to 11, so it is pushed back to 7. Turned once it stands 3 high
    // and fits column 9, but from row 3 it would need rows 3 to 5 and is pushed down to row 1. An
    // item's own old cells do not block it, while another item's cells send it back with its old
    // direction. In a merge the backpack weapon keeps its id and takes the ammo: 10 + 7 = 17.
    const std::vector<Case> cases = {
        {"fits",
         {{false, "Pistol", {0, 0}, 1, 12}},
         false,
         {0, 0},
         Backpack,
         {5, 2},
         0,
         {"Pistol@5,2/0#1:12"},
         {},
         "Not dragged out"},
        {"grabbed by its second cell",
         {{false, "Pistol", {0, 0}, 1, 12}},
         false,
         {1, 0},
         Backpack,
         {6, 3},
         0,
         {"Pistol@5,3/0#1:12"},
         {},
         nullptr},
        {"onto its own old cells",
         {{false, "Shotgun", {0, 0}, 1, 9}},
         false,
         {0, 0},
         Backpack,
         {1, 0},
         0,
         {"Shotgun@1,0/0#1:9"},
         {},
         nullptr},
        {"onto another item: back",
         {{false, "Pistol", {0, 0}, 1, 12}, {false, "Shotgun", {4, 0}, 2, 9}},
         false,
         {0, 0},
         Backpack,
         {5, 0},
         0,
         {"Pistol@0,0/0#1:12", "Shotgun@4,0/0#2:9"},
         {},
         "Can place here"},
        {"past the right edge: pushed in",
         {{false, "Shotgun", {0, 1}, 1, 9}},
         false,
         {0, 1},
         Backpack,
         {9, 1},
         0,
         {"Shotgun@7,1/0#1:9"},
         {},
         nullptr},
        {"turned, at the right edge",
         {{false, "Shotgun", {0, 0}, 1, 9}},
         false,
         {0, 0},
         Backpack,
         {9, 0},
         1,
         {"Shotgun@9,0/2#1:9"},
         {},
         nullptr},
        {"turned, past the top: pushed down",
         {{false, "Shotgun", {0, 0}, 1, 9}},
         false,
         {0, 0},
         Backpack,
         {9, 3},
         1,
         {"Shotgun@9,1/2#1:9"},
         {},
         nullptr},
        {"turned onto another item: back unturned",
         {{false, "Shotgun", {0, 0}, 1, 9}, {false, "SmallHealth", {5, 2}, 2, 1}},
         false,
         {0, 0},
         Backpack,
         {5, 0},
         1,
         {"Shotgun@0,0/0#1:9", "SmallHealth@5,2/0#2:1"},
         {},
         "Can place here"},
        {"four turns: as it was",
         {{false, "Pistol", {0, 0}, 1, 12}},
         false,
         {0, 0},
         Backpack,
         {3, 3},
         4,
         {"Pistol@3,3/0#1:12"},
         {},
         nullptr},
        {"outside every grid: back",
         {{false, "Pistol", {2, 2}, 1, 12}},
         false,
         {2, 2},
         Nowhere,
         none,
         0,
         {"Pistol@2,2/0#1:12"},
         {},
         "end game"},
        {"chest to backpack",
         {{true, "Shotgun", {1, 1}, 3, 9}},
         true,
         {2, 1},
         Backpack,
         {4, 2},
         0,
         {"Shotgun@3,2/0#3:9"},
         {},
         nullptr},
        {"backpack to chest",
         {{false, "Pistol", {0, 0}, 1, 12}},
         false,
         {0, 0},
         Chest,
         {2, 1},
         0,
         {},
         {"Pistol@2,1/0#1:12"},
         nullptr},
        {"chest weapon onto the same weapon: merged",
         {{false, "Pistol", {0, 0}, 5, 10}, {true, "Pistol", {0, 0}, 9, 7}},
         true,
         {0, 0},
         Backpack,
         {1, 0},
         0,
         {"Pistol@0,0/0#5:17"},
         {},
         "Matched"},
        {"chest weapon onto another weapon: back",
         {{false, "Rifle", {0, 0}, 5, 10}, {true, "Pistol", {0, 0}, 9, 7}},
         true,
         {0, 0},
         Backpack,
         {1, 0},
         0,
         {"Rifle@0,0/0#5:10"},
         {"Pistol@0,0/0#9:7"},
         "Can place here"},
        {"backpack item over the bin: thrown away",
         {{false, "Pistol", {4, 2}, 1, 12}, {false, "Rifle", {0, 0}, 2, 30}},
         false,
         {5, 2},
         Bin,
         none,
         0,
         {"Rifle@0,0/0#2:30"},
         {},
         "Delete region"},
        {"chest item over the bin: back to the chest",
         {{true, "Pistol", {3, 1}, 9, 7}},
         true,
         {3, 1},
         Bin,
         none,
         0,
         {},
         {"Pistol@3,1/0#9:7"},
         "Delete region"},
    };
    // All rows run in one fixture, so each must leave both grids empty for the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Item& i : c.items)
            ASSERT_TRUE(put(i.inChest ? *chest : *backpack, i.name, i.origin, i.id, i.ammo, i.dir));
        // Lets the newly placed items start before the pointer touches them.
        world.step(1);
        InventorySystem& from = c.fromChest ? *chest : *backpack;
        const Vec2 end = c.where == Bin       ? binPoint()
                         : c.where == Nowhere ? nowhere()
                                              : cell(c.where == Chest ? *chest : *backpack, c.drop);
        // Created after the set-up, so a matching line must come from the drag itself.
        platform::LogCapture log;
        // Each R goes down and up in separate frames, which makes four turns four distinct presses
        // and brings the item back to its first direction.
        drag(cell(from, c.grab), end, [&] {
            for (int t = 0; t < c.turns; ++t) {
                pressR();
                world.step(1);
                releaseR();
                world.step(1);
            }
        });
        EXPECT_EQ(contents(*backpack), c.backpackAfter);
        EXPECT_EQ(contents(*chest), c.chestAfter);
        if (c.logLine) {
            EXPECT_TRUE(log.contains(c.logLine)) << c.logLine;
        }
        // Whether the item was placed, merged, returned or thrown away, the drag must be over.
        EXPECT_FALSE(system->draggingPlacedObject);
        // Relies on the dragged item being listed first in its row. The remembered cell is the
        // item's origin (4, 2), not the grabbed cell (5, 2).
        if (c.where == Bin && !c.fromChest) {
            EXPECT_EQ(backpack->lastGridPosition, c.items.front().origin)
                << "default items go where the thrown item lay";
        }
        backpack->RemoveAllItems();
        chest->RemoveAllItems();
        // Gives the removal a frame to finish before the next row fills the same cells.
        world.step(1);
    }
}

TEST_F(DragDropTest, TheDraggedItemFollowsThePointerAboveTheOtherPanels) {
    ASSERT_TRUE(put(*chest, "Shotgun", {0, 0}, 1, 9));
    world.step(1);
    auto* item = chest->placedObjectsAndIds.at(1).get();
    auto* rect = item->getComponent<platform::ui::RectTransform>();
    EXPECT_EQ(rect->sizeDelta(), Vec2(240, 80)) << "sized to the chest's cells";
    const Vec2 from = cell(*chest, {0, 0});
    input.queuePointer(from, true);
    world.step(1);
    // Screen y grows downwards, so -300 moves the item up. The end point is canvas (240, 740),
    // between the chest's top at 560 and the backpack's bottom at 1000.
    const Vec2 to = from + Vec2(100, -300);
    input.queuePointer(to, true);
    world.step(1);
    ASSERT_EQ(system->draggingPlacedObject.get(), item);
    // Zero because the item was grabbed by its origin cell.
    EXPECT_EQ(system->mouseDragGridPositionOffset, IVec2(0, 0));
    EXPECT_NEAR(item->getComponent<platform::ui::CanvasGroup>()->alpha(), 0.7f, 1e-6f);
    EXPECT_FALSE(item->getComponent<platform::ui::CanvasGroup>()->blocksRaycasts());
    EXPECT_EQ(item->getComponent<InventoryDragDrop>()->createdVisualGrid.size(), 3u)
        << "one outline cell per cell of the shotgun";
    EXPECT_EQ(chest->transform().siblingIndex(), chest->transform().parent()->childCount() - 1)
        << "the chest is drawn over the backpack while its item is dragged";
    // The item eases towards the pointer, so its position is only compared once it has had time to
    // settle. It started at (0, 0) in the container and should have moved by the pointer's own
    // (100, 300).
    world.step(60);
    // The grab point (the centre of the origin cell, 40 units in) stays under the pointer.
    EXPECT_NEAR(rect->anchoredPosition().x, 100, 0.5f);
    EXPECT_NEAR(rect->anchoredPosition().y, 300, 0.5f);

    pressR();
    world.step(1);
    releaseR();
    world.step(60);
    EXPECT_EQ(system->dir, Dir::Left);
    // Turned a quarter clockwise about its pivot, which moves up by the shotgun's length so the
    // origin-cell corner stays where it was relative to the pointer.
    EXPECT_NEAR(rect->anchoredPosition().y, 300 + 240, 0.5f);
    // A quaternion and its negative describe the same rotation, so the absolute dot product is
    // compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(item->transform().localRotation(), platform::euler({0, 0, -90}))),
                1, 1e-4f);
    // Released over no grid, so the shotgun returns to the chest and the panels go back to
    // backpack 0, chest 1.
    input.queuePointer(to, false);
    world.step(1);
    EXPECT_EQ(chest->transform().siblingIndex(), 1) << "the panels are back in their order";
}

TEST_F(DragDropTest, ASecondFingerTurnsTheItemAFirstFingerDrags) {
    ASSERT_TRUE(put(*backpack, "Shotgun", {0, 0}, 1, 9));
    ASSERT_TRUE(put(*backpack, "Pistol", {5, 2}, 2, 12));
    world.step(1);
    const Vec2 from = cell(*backpack, {0, 0}), to = cell(*backpack, {9, 0});
    // The second finger lands on the pistol and slides off it: a tap that turns, not a drag.
    const Vec2 pistol = cell(*backpack, {5, 2});
    input.queueTouch(1, from, true);
    world.step(1);
    for (int i = 1; i <= 8; ++i) {
        input.queueTouch(1, from + (to - from) * (float(i) / 8), true);
        // The second finger comes down in the third move, slides 60 and then 120 pixels, more than
        // two 50-pixel cells, and lifts in the sixth, all while the first finger keeps dragging.
        if (i >= 3 && i <= 5) input.queueTouch(2, pistol + Vec2(0, 60 * float(i - 3)), true);
        if (i == 6) input.queueTouch(2, pistol + Vec2(0, 120), false);
        world.step(1);
    }
    // One step from Down, so the tap counted exactly once despite the slide.
    EXPECT_EQ(system->dir, Dir::Left);
    world.step(20);
    input.queueTouch(1, to, false);
    world.step(1);
    // The shotgun stands in column 9, rows 0 to 2, and the pistol has not moved although a finger
    // slid across it.
    EXPECT_EQ(contents(*backpack), (Items{"Shotgun@9,0/2#1:9", "Pistol@5,2/0#2:12"}));
}

TEST_F(DragDropTest, TheTurnButtonTurnsTheLastDroppedItemInPlace) {
    ASSERT_TRUE(put(*backpack, "Shotgun", {0, 0}, 1, 9));
    ASSERT_TRUE(put(*backpack, "Rifle", {0, 3}, 2, 30));
    world.step(1);
    // Placing items with put() does not count as dropping them, so there is no item to turn yet.
    system->TurnItem();
    EXPECT_EQ(contents(*backpack), (Items{"Shotgun@0,0/0#1:9", "Rifle@0,3/0#2:30"}))
        << "nothing dropped yet: nothing turns";
    drag(cell(*backpack, {0, 0}), cell(*backpack, {7, 1}));
    ASSERT_EQ(contents(*backpack), (Items{"Shotgun@7,1/0#1:9", "Rifle@0,3/0#2:30"}));
    // Down, Left (1 x 3 up from (7, 1)), Up, Right and Down again.
    for (const Items& after : std::vector<Items>{{"Shotgun@7,1/2#1:9", "Rifle@0,3/0#2:30"},
                                                 {"Shotgun@7,1/1#1:9", "Rifle@0,3/0#2:30"},
                                                 {"Shotgun@7,1/3#1:9", "Rifle@0,3/0#2:30"},
                                                 {"Shotgun@7,1/0#1:9", "Rifle@0,3/0#2:30"}}) {
        // The shotgun stays at (7, 1) in all four directions: lying down it fills columns 7 to 9,
        // standing up it fills rows 1 to 3, and both fit a 10 x 4 grid.
        system->TurnItem();
        world.step(1);
        EXPECT_EQ(contents(*backpack), after);
    }
    // Blocked, it stays as it was.
    ASSERT_TRUE(put(*backpack, "SmallHealth", {7, 2}, 3, 1));
    system->TurnItem();
    world.step(1);
    EXPECT_EQ(contents(*backpack),
              (Items{"Shotgun@7,1/0#1:9", "Rifle@0,3/0#2:30", "SmallHealth@7,2/0#3:1"}));
    // A turned rifle that would stick out of the top is moved down into the grid.
    drag(cell(*backpack, {0, 3}), cell(*backpack, {2, 1}));
    system->TurnItem();
    world.step(1);
    EXPECT_EQ(contents(*backpack),
              (Items{"Shotgun@7,1/0#1:9", "Rifle@2,0/2#2:30", "SmallHealth@7,2/0#3:1"}));
}

TEST_F(DragDropTest, AnItemOverTheBinOpensIt) {
    ASSERT_TRUE(put(*backpack, "Pistol", {8, 3}, 1, 12));
    world.step(1);
    auto* item = backpack->placedObjectsAndIds.at(1).get();
    auto* deleteImage = item->getComponent<InventoryDragDrop>()->deleteImage.get();
    ASSERT_NE(deleteImage, nullptr);
    EXPECT_TRUE(closedIcon->activeSelf());
    input.queuePointer(cell(*backpack, {8, 3}), true);
    world.step(1);
    input.queuePointer(binPoint(), true);
    // The pointer jumped to the bin in one frame; the wait lets the item follow it there.
    world.step(30);
    EXPECT_TRUE(deleteImage->activeSelf());
    EXPECT_TRUE(openIcon->activeSelf());
    EXPECT_FALSE(closedIcon->activeSelf());
    input.queuePointer(nowhere(), true);
    world.step(30);
    EXPECT_FALSE(deleteImage->activeSelf());
    EXPECT_FALSE(openIcon->activeSelf());
    EXPECT_TRUE(closedIcon->activeSelf());
    // Letting go outside the grids and the bin puts the pistol back where it was and leaves the
    // bin closed.
    input.queuePointer(nowhere(), false);
    world.step(1);
    EXPECT_EQ(contents(*backpack), Items{"Pistol@8,3/0#1:12"});
}

TEST_F(DragDropTest, TheBackgroundDrawsOneCellPerGridCellUnderTheItems) {
    auto& background = world.createObject("Background", &backpack->transform());
    // Built inactive so that the layout, the template and the inventory reference are all present
    // when the background starts.
    background.setActive(false);
    auto& rect = background.addComponent<platform::ui::RectTransform>();
    background.addComponent<platform::ui::GridLayout>();
    auto& cellTemplate = world.createObject("Template", &background.transform());
    cellTemplate.addComponent<platform::ui::RectTransform>();
    background.addComponent<InventoryBackground>().inventorySystem = backpack;
    background.transform().setAsFirstSibling();
    background.setActive(true);
    world.step(2);
    int shown = 0;
    for (int i = 0; i < background.transform().childCount(); ++i)
        shown += background.transform().child(i)->gameObject().activeSelf() ? 1 : 0;
    // 10 x 4 cells. The template is a child too but is switched off, so it adds nothing to the
    // count.
    EXPECT_EQ(shown, 40);
    EXPECT_FALSE(cellTemplate.activeSelf());
    EXPECT_EQ(background.getComponent<platform::ui::GridLayout>()->cellSize(), Vec2(50, 50));
    // The test never sizes this rectangle, so 10 * 50 by 4 * 50 has to come from the background
    // itself.
    EXPECT_EQ(rect.size(), Vec2(500, 200));
    // World corners are compared because they do not depend on how either rectangle is anchored.
    const auto container = backpack->GetItemContainer()->worldCorners();
    const auto corners = rect.worldCorners();
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(corners[size_t(i)].x, container[size_t(i)].x, 1e-3f);
        EXPECT_NEAR(corners[size_t(i)].y, container[size_t(i)].y, 1e-3f);
    }
}

}  // namespace

namespace {

// The developer's placement tool on the backpack, with its ghost in the item container.
class ManualPlacementTest : public DragDropTest {
  protected:
    // The base fixture and the developer panel below are already built when this body runs, so the
    // tool finds a started backpack and a panel it can ask.
    ManualPlacementTest() {
        placement = &backpack->gameObject().addComponent<InventoryManualPlacement>();
        platform::LoadContext ctx;
        // The order of the list decides the keys: 1 picks the pistol, 2 the shotgun, and 3 has no
        // entry.
        placement->typeInfo()
            .field("_placedObjectTypeSOList")
            ->access->read(placement, platform::Json::parse(R"(["Items/Pistol", "Items/Shotgun"])"),
                           ctx);
        // As a child of the item container, the ghost has anchored positions measured from the
        // grid's corner.
        auto& ghostObject = world.createObject("Ghost", &backpack->GetItemContainer()->transform());
        place(ghostObject.addComponent<platform::ui::RectTransform>(), {0, 0}, {50, 50});
        ghostObject.addComponent<InventoryItemGhost>();
        placement->OnObjectPlaced.subscribe(*placement, 1, [this] { ++placed; });
        world.step(1);
    }
    void key(platform::Key k) {
        input.queueKey(k, true);
        world.step(1);
        input.queueKey(k, false);
        world.step(1);
    }
    void click(Vec2 p) {
        input.queuePointer(p, true);
        world.step(1);
        input.queuePointer(p, false);
        world.step(1);
    }
    platform::GameObject& ghost() {
        // The path repeats the names given in both constructors and the result is dereferenced
        // unchecked, so renaming an object there means changing it here.
        return *world.find("/Canvas/Overlay/Backpack/ItemContainer/Ghost");
    }

    platform::render::DevPanel& devPanel =
        world.addSubsystem(std::make_unique<platform::render::DevPanel>());
    InventoryManualPlacement* placement = nullptr;
    int placed = 0;
};

TEST_F(ManualPlacementTest, OnlyTheOpenDeveloperPanelLetsKeysPickAndClicksPlace) {
    platform::LogCapture log;
    key(platform::Key::Num1);
    click(cell(*backpack, {2, 1}));
    EXPECT_TRUE(log.lines().empty()) << "closed: keys and clicks are the player's";
    EXPECT_EQ(contents(*backpack), Items{});

    devPanel.setVisible(true);
    click(cell(*backpack, {2, 1}));
    EXPECT_TRUE(log.lines().empty()) << "no shape picked: nothing placed, nothing logged";
    key(platform::Key::Num1);
    EXPECT_TRUE(log.contains("Pressed 1"));
    click(cell(*backpack, {2, 1}));
    EXPECT_EQ(contents(*backpack), Items{"Pistol@2,1/0#0:10"});
    EXPECT_EQ(placed, 1);
    key(platform::Key::Num2);
    // Drops the earlier lines, so the message below must come from the next click.
    log.clear();
    // The pistol fills (2, 1) and (3, 1), so a shotgun starting at (3, 1) is refused.
    click(cell(*backpack, {3, 1}));
    EXPECT_TRUE(log.contains("Cannot build here"));
    click(cell(*backpack, {5, 3}));
    // Two and not three: the refused click did not raise the event.
    EXPECT_EQ(placed, 2);
    // Both carry id 0: the id map keeps the later one only, so only it can be removed by id.
    EXPECT_EQ(contents(*backpack), Items{"Shotgun@5,3/0#0:10"});
    backpack->RemoveAllItems();
    world.step(1);
    EXPECT_NE(backpack->GetGrid().GetGridObject(2, 1)->GetPlacedObject(), nullptr)
        << "the first one stays in its cells";
    key(platform::Key::Num3);
    EXPECT_TRUE(log.contains("no shape for key 3"));
}

TEST_F(ManualPlacementTest, TheGhostShowsThePickedShapeSnappedAndTurned) {
    devPanel.setVisible(true);
    // Nothing is picked yet, so the open panel alone gives the ghost no shape.
    EXPECT_EQ(ghost().transform().childCount(), 0);
    key(platform::Key::Num1);
    key(platform::Key::R);
    // The pointer only hovers, and 10 pixels off the centre it is still inside cell (4, 1).
    // Without snapping the ghost would end up off the cell's corner at (4 * 50, 1 * 50).
    input.queuePointer(cell(*backpack, {4, 1}) + Vec2(10, -10), false);
    world.step(60);
    ASSERT_EQ(ghost().transform().childCount(), 1);
    // The shape keeps its unturned size of 2 x 1 cells because the rotation is on the ghost, its
    // parent.
    EXPECT_EQ(ghost()
                  .transform()
                  .child(0)
                  ->gameObject()
                  .getComponent<platform::ui::RectTransform>()
                  ->sizeDelta(),
              Vec2(100, 50));
    // A left-turned 2 x 1 shape: the cell's corner plus (0, 2) cells.
    const auto* rect = ghost().getComponent<platform::ui::RectTransform>();
    EXPECT_NEAR(rect->anchoredPosition().x, 200, 0.5f);
    // The corner is at y 50, and the left turn lifts the pivot by the pistol's length, 2 * 50.
    EXPECT_NEAR(rect->anchoredPosition().y, 50 + 100, 0.5f);
    EXPECT_NEAR(
        std::abs(glm::dot(ghost().transform().localRotation(), platform::euler({0, 0, -90}))), 1,
        1e-4f);
    devPanel.setVisible(false);
    world.step(2);
    EXPECT_EQ(placement->GetPlacedObjectTypeSO(), nullptr);
    EXPECT_EQ(ghost().transform().childCount(), 0) << "the tool is put away with the panel";
}

}  // namespace
