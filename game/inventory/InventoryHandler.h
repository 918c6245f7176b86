#pragma once
// Coordinator of the backpack and the chest, as far as the level flow needs it: the single
// instance, saving the backpack, and closing the backpack and the open-loot button at the end.
#include <string>

#include "game/inventory/InventoryRecords.h"
#include "platform/core/Component.h"

namespace Vantorel {

class AllWeaponList;
class GunSelector;
class InventorySystem;
class Weapon;

class InventoryHandler final : public platform::Component {
  public:
    PLATFORM_TYPE()

    inline static platform::Ref<InventoryHandler> Instance;
    inline static const char* PLAYER_INVENTORY_KEY = "PlayerInventoryKey";

    AllWeaponList* allWeaponList = nullptr;
    platform::Ref<InventorySystem> playerInventory;
    ListAddInventoryItem defaultItemsList;
    platform::Ref<GunSelector> gunSelector;

    void awake() override;
    void SavePlayerInventory();
    void DisableInventory();
    void DisableLootOpenButton();
    // The first weapon of the list whose item carries the name; null when none does.
    Weapon* GetWeaponSoFromName(const std::string& weaponName) const;
    void RemoveItemAfterUsed(int uniqueId);
    // The default items go to the backpack's last freed cell; the bar then equips a weapon.
    void GiveDefaultItems();
    // The backpack as its save text (an empty backpack until items can be placed).
    std::string SaveText() const;

  private:
    platform::Ref<platform::GameObject> _inventoryPanel;
    platform::Ref<platform::GameObject> _lootOpenButton;
};

}  // namespace Vantorel
