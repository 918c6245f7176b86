#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "game/flow/GameManager.h"
#include "game/inventory/InventoryHandler.h"
#include "game/inventory/InventorySystem.h"
#include "game/loot/LootDrop.h"
#include "game/player/PlayerController.h"
#include "game/weaponbar/GunSelector.h"
#include "platform/app/EngineTypes.h"
#include "platform/assets/Resources.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/store/SettingsStore.h"
#include "platform/tween/TweenSubsystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "tests/game/GameWorldFixture.h"

using namespace Vantorel;
using platform::Json;

namespace {

constexpr float kFrame = 1.0f / 60;
const char* kKey = InventoryHandler::PLAYER_INVENTORY_KEY;

// The inventory's corner of the game scene (fixtures/Prefabs/HandlerRig): a game manager that
// places no level, the player's controller, the hints, the weapon bar and the handler with its
// panels. Each rig is one level; a new rig over the same store is the next level.
class InventoryHandlerTest : public GameWorldFixture {
  protected:
    // A level starts: the rig is placed and its components start in the next frame.
    void startLevel(int levelIndex = 0) {
        if (rig) world.destroyImmediate(*rig);
        rig = &placeRig(levelIndex);
        gm = rig->transform().find("GameManager")->gameObject().getComponent<GameManager>();
        handler = InventoryHandler::Instance.get();
        ASSERT_NE(handler, nullptr);
        world.step(1, kFrame);
    }
    void advance(float seconds) { world.step(int(seconds / kFrame) + 1, kFrame); }

    InventorySystem& backpack() const { return *handler->playerInventory; }
    InventorySystem& chest() const { return *handler->chestInventory; }
    platform::GameObject& object(const std::string& path) const {
        return rig->transform().find(path)->gameObject();
    }
    platform::ui::Button& button(const std::string& path) const {
        return *object(path).getComponent<platform::ui::Button>();
    }
    static std::vector<std::string> names(const InventorySystem& inventory) {
        std::vector<std::string> out;
        for (const auto& [id, placed] : inventory.placedObjectsAndIds)
            out.push_back(placed->nameString + "@" + std::to_string(placed->origin.x) + "," +
                          std::to_string(placed->origin.y));
        return out;
    }
    size_t buttons() const { return handler->gunSelector->weaponButtons.inOrder().size(); }

    // A crate as an enemy's death leaves it, rolled for the current level.
    LootDrop& dropCrate() {
        auto& crate = world.createObject("Crate").addComponent<LootDrop>();
        crate.Init({0, 0, 0}, 0);
        return crate;
    }
    // The player stands on the crate and taps the loot button; the chest opens 0.1 s later.
    void openCrate(LootDrop& crate) {
        handler->ShowOpenLootButton(&crate, true);
        button("Canvas/OpenLoot").press();
        advance(0.15f);
    }

    platform::GameObject* rig = nullptr;
    GameManager* gm = nullptr;
    InventoryHandler* handler = nullptr;
};

TEST_F(InventoryHandlerTest, ANewPlayerGetsTheDefaultItemsAtTheFirstCell) {
    startLevel();
    // Every default item goes to the same cell: the second does not fit there and is dropped.
    EXPECT_EQ(names(backpack()), (std::vector<std::string>{"Pistol@0,0"}));
    EXPECT_EQ(buttons(), 1u) << "the item has its weapon button";
    EXPECT_FALSE(object("Canvas/PlayerPanel").activeSelf()) << "the panel is shown only to load";
    EXPECT_FALSE(store.has(kKey)) << "nothing is saved before the backpack closes";
}

// The stored backpack comes back at the next level after a win; a failed level empties it and
// the next level starts with the default items.
TEST_F(InventoryHandlerTest, TheBackpackIsKeptAcrossAWonLevelAndEmptiedByAFailedOne) {
    store.setString(
        kKey,
        R"({"addInventoryItemsList":[{"iventoryItemSOName":"Rifle","gridPosition":{"x":0,"y":4},"dir":0,"Ammo":40},)"
        R"({"iventoryItemSOName":"SmallHealth","gridPosition":{"x":6,"y":0},"dir":0,"Ammo":1},)"
        R"({"iventoryItemSOName":"Shotgun","gridPosition":{"x":2,"y":1},"dir":1,"Ammo":9}]})");
    startLevel();
    const std::vector<std::string> three{"Rifle@0,4", "SmallHealth@6,0", "Shotgun@2,1"};
    EXPECT_EQ(names(backpack()), three) << "in save order, ids 1 to 3";
    EXPECT_EQ(buttons(), 3u);

    gm->LevelComplete();
    const std::string saved = store.getString(kKey);
    for (const char* item : {"Rifle", "SmallHealth", "Shotgun", "\"Ammo\":40"})
        EXPECT_NE(saved.find(item), std::string::npos) << item << " in " << saved;

    startLevel(1);
    EXPECT_EQ(names(backpack()).size(), 3u) << "the next level loads what the win saved";
    EXPECT_EQ(backpack().Save(), saved);

    gm->LevelFailed();
    EXPECT_EQ(store.getString(kKey, "x"), "");
    startLevel(1);
    EXPECT_EQ(names(backpack()), (std::vector<std::string>{"Pistol@0,0"}));
}

TEST_F(InventoryHandlerTest, CrateTablesFollowTheBandsOfLevels) {
    startLevel();
    struct Case {
        int levelIndex;
        bool firstBand;  // its table gives pistols (the first draw always); the second nothing
        const char* logged;
    };
    for (const Case c : {Case{0, true, "Dropping some"}, Case{2, true, "Dropping some"},
                         Case{3, false, "Dropping some"}, Case{9, false, "Dropping some"},
                         Case{10, false, "Dropping all"}, Case{25, false, "Dropping all"}}) {
        platform::LoadContext ctx("test");
        platform::readFields(GameManager::type(), gm, Json{{"_levelIndex", c.levelIndex}}, ctx);
        platform::LogCapture log;
        const auto items = handler->GetChestItems();
        EXPECT_EQ(!items.empty(), c.firstBand) << c.levelIndex;
        for (const auto& item : items) EXPECT_EQ(item.iventoryItemSOName, "Pistol");
        EXPECT_TRUE(log.contains(c.logged)) << c.levelIndex;
    }
}

TEST_F(InventoryHandlerTest, ACrateOpensIntoTheChestAndClosingEmptiesItAfterTheCloseEvent) {
    startLevel();
    LootDrop& crate = dropCrate();
    openCrate(crate);
    ASSERT_TRUE(handler->isChestOpen);
    EXPECT_TRUE(crate.isUsed);
    EXPECT_EQ(names(chest()), (std::vector<std::string>{"Pistol@0,0"}));
    EXPECT_TRUE(handler->isIventoryOpen);
    EXPECT_TRUE(gm->playerController->isOpeningIventroy) << "the player stands while it is open";
    EXPECT_TRUE(object("Canvas/ChestPanel").activeSelf());
    EXPECT_EQ(handler->currentLootDrop(), nullptr);

    // The close event comes before anything else: the chest still holds its items and the
    // backpack is not saved yet.
    struct Seen {
        size_t chestItems;
        bool chestOpen, panelShown, saved;
    };
    std::vector<Seen> seen;
    handler->OnClosedInventory.subscribe([&] {
        seen.push_back({chest().placedObjectsAndIds.size(), handler->isChestOpen,
                        object("Canvas/PlayerPanel").activeSelf(), store.has(kKey)});
    });
    handler->OnClickCloseInventoryButton();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].chestItems, 1u);
    EXPECT_TRUE(seen[0].chestOpen && seen[0].panelShown);
    EXPECT_FALSE(seen[0].saved);

    EXPECT_TRUE(chest().placedObjectsAndIds.empty()) << "items left in the chest are lost";
    EXPECT_FALSE(handler->isChestOpen);
    EXPECT_FALSE(handler->isIventoryOpen);
    EXPECT_FALSE(gm->playerController->isOpeningIventroy);
    EXPECT_FALSE(object("Canvas/PlayerPanel").activeSelf());
    EXPECT_FALSE(object("Canvas/ChestPanel").activeSelf());
    EXPECT_TRUE(object("Canvas/Open").activeSelf());
    EXPECT_EQ(store.getString(kKey), backpack().Save());
    world.step(1, kFrame);
    EXPECT_EQ(world.find("/Crate"), nullptr) << "the opened crate goes at the close";
}

TEST_F(InventoryHandlerTest, CloseInventoryAloneLeavesTheOpenFlag) {
    startLevel();
    handler->OnClickOpenPlayerInventoryButton();
    EXPECT_TRUE(handler->isIventoryOpen);
    EXPECT_FALSE(object("Canvas/Open").activeSelf());
    EXPECT_TRUE(object("Canvas/Close").activeSelf());
    handler->CloseInventory();
    EXPECT_TRUE(handler->isIventoryOpen) << "only the close button clears it";
    EXPECT_FALSE(gm->playerController->isOpeningIventroy);
}

TEST_F(InventoryHandlerTest, NothingOpensOnceTheLevelHasEnded) {
    startLevel();
    gm->LevelComplete();
    handler->OnClickOpenPlayerInventoryButton();
    EXPECT_FALSE(handler->isIventoryOpen);
    EXPECT_FALSE(object("Canvas/PlayerPanel").activeSelf());
    EXPECT_FALSE(gm->playerController->isOpeningIventroy);
    EXPECT_FALSE(object("Canvas/Open").activeSelf()) << "the level end hid the buttons";
}

TEST_F(InventoryHandlerTest, TheLootButtonFollowsTheCrateUnlessAChestIsOpen) {
    startLevel();
    auto& lootButton = object("Canvas/OpenLoot").transform();
    LootDrop& first = dropCrate();
    LootDrop& second = dropCrate();
    handler->ShowOpenLootButton(&first, true);
    advance(0.3f);
    EXPECT_NEAR(lootButton.localScale().x, 1, 1e-3);
    EXPECT_EQ(handler->currentLootDrop(), &first);

    // Stepping off before the press animation ends opens nothing.
    button("Canvas/OpenLoot").press();
    handler->ShowOpenLootButton(&first, false);
    advance(0.3f);
    EXPECT_FALSE(handler->isChestOpen);
    EXPECT_FALSE(first.isUsed);
    EXPECT_NEAR(lootButton.localScale().x, 0, 1e-3);

    openCrate(first);
    ASSERT_TRUE(handler->isChestOpen);
    handler->ShowOpenLootButton(&second, true);
    advance(0.3f);
    EXPECT_EQ(handler->currentLootDrop(), nullptr) << "another crate changes nothing meanwhile";
    EXPECT_NEAR(lootButton.localScale().x, 0, 1e-3);
}

}  // namespace
