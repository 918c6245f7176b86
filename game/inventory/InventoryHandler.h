#pragma once
// The single coordinator of the backpack and the loot chest on the level's interface: fills the
// backpack at level start from the stored text or with the default items, saves it, opens and
// closes the backpack and the chest, shows the open-loot button while the player stands on a
// crate, rolls crate contents per band of levels, turns backpack items into weapon-bar buttons
// and finds item and weapon definitions by name. The inventories reach it as their links.
#include <string>
#include <vector>

#include "game/inventory/InventoryLinks.h"
#include "game/inventory/InventoryRecords.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace platform::ui {
class Button;
class RectTransform;
}  // namespace platform::ui

namespace Vantorel {

class AllWeaponList;
class DeleteButton;
class GunSelector;
class InventoryDragDropSystem;
class InventorySystem;
class LootDrop;
class LootItemTable;
class Weapon;

class InventoryHandler final : public platform::Component, public InventoryLinks {
  public:
    PLATFORM_TYPE()

    // A crate table for the levels whose 0-based index is below afterLevel; the last entry also
    // serves every later level.
    struct LootTable {
        LootItemTable* table = nullptr;
        int afterLevel = 0;
        static const std::vector<platform::FieldInfo>& fields();
    };

    inline static platform::Ref<InventoryHandler> Instance;
    inline static const char* PLAYER_INVENTORY_KEY = "PlayerInventoryKey";

    AllWeaponList* allWeaponList = nullptr;
    platform::Ref<platform::GameObject> gridVisual;
    platform::Ref<InventorySystem> playerInventory;
    platform::Ref<InventorySystem> chestInventory;
    std::vector<LootTable> lootItemTables;
    ListAddInventoryItem defaultItemsList;
    AddInventoryItem healthItem;
    platform::Ref<platform::ui::RectTransform> deleteArea;
    platform::Ref<GunSelector> gunSelector;
    platform::Ref<DeleteButton> deleteButton;
    platform::Ref<InventoryDragDropSystem> inventoryDragDropSystem;
    platform::Event<> OnClosedInventory;
    bool isChestOpen = false;
    bool isIventoryOpen = false;

    void awake() override;
    void start() override;
    void onDestroy() override;

    void GiveDefaultItems();
    void OnClickOpenPlayerInventoryButton() { OpenPlayerInventory(); }
    void OnClickCloseInventoryButton();
    void OnClickOpenLootButton();
    void OpenPlayerInventory();
    void OpenChestInventory(ListAddInventoryItem chestItems);
    void CloseInventory();
    std::vector<AddInventoryItem> GetChestItems() const;
    Weapon* GetWeaponSoFromName(const std::string& weaponName) const;
    void ShowOpenLootButton(LootDrop* lootDrop, bool enable);
    void DisableLootOpenButton();
    void SavePlayerInventory();
    void RemoveItemAfterUsed(int uniqueId);
    void DisableInventory();
    // The backpack's share of a level's end: saved, closed, the bar and the loot button off.
    void OnGameEnd();
    void PlayerInventory_OnItemAdded(AmmoAndId ammoAndId, std::string itemNameString,
                                     bool canSetPrefs);
    void PlayerInventory_OnItemRemoved(AmmoAndId ammoAndId);

    platform::ui::Button* closeInventoryButton() const;
    platform::ui::Button* openInventoryButton() const;
    platform::ui::Button* openLootButton() const;
    LootDrop* currentLootDrop() const;

    // InventoryLinks.
    const InventorySystem* backpack() const override;
    InventoryItemSO* GetIventoryItemSoFromName(const std::string& name) const override;
    void CloseBin() override;
    void SetButtonAmmo(int uniqueId, int ammo) override;
    void SetupDragDrop(PlacedObject& instance, InventorySystem& inventory, int width,
                       int height) override;
    const platform::GameObject* GridVisual() const override { return gridVisual.get(); }

  private:
    void subscribeButtons();
    void loadBackpack();
    void scaleLootButton(float scale);
    void showPanels(bool player, bool chest);
    // The weapon bar's side of the backpack's events.
    void spawnWeaponButton(Weapon* weapon, const AmmoAndId& ammoAndId, bool canSetPrefs);
    void removeWeaponButton(int uniqueId);
    void firstTimeEquip();
    void checkIfNoWeapon();

    platform::Ref<platform::ui::Button> _openInventoryButton;
    platform::Ref<platform::ui::Button> _closeInventoryButton;
    platform::Ref<platform::ui::Button> _openLootButton;
    platform::Ref<platform::GameObject> _playerPanel;
    platform::Ref<platform::GameObject> _chestPanel;
    platform::Ref<LootDrop> _currentLootDrop;
    // Until the stored backpack is in, saving would overwrite it with an empty one.
    bool _backpackLoaded = false;
};

}  // namespace Vantorel
