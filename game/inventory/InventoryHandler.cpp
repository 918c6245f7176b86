#include "game/inventory/InventoryHandler.h"

#include "game/inventory/InventorySystem.h"
#include "game/weaponbar/GunSelector.h"
#include "game/weapons/AllWeaponList.h"
#include "platform/core/World.h"
#include "platform/store/SettingsStore.h"

namespace Vantorel {

const platform::TypeInfo& InventoryHandler::type() {
    using platform::field;
    using platform::method;
    static const platform::TypeInfo info =
        platform::makeType<InventoryHandler, platform::Component>(
            "InventoryHandler",
            {field("allWeaponList", &InventoryHandler::allWeaponList),
             field("playerInventory", &InventoryHandler::playerInventory),
             field("defaultItemsList", &InventoryHandler::defaultItemsList),
             field("gunSelector", &InventoryHandler::gunSelector),
             field("_inventoryPanel", &InventoryHandler::_inventoryPanel),
             field("_lootOpenButton", &InventoryHandler::_lootOpenButton)},
            {method("SavePlayerInventory", &InventoryHandler::SavePlayerInventory),
             method("DisableInventory", &InventoryHandler::DisableInventory),
             method("DisableLootOpenButton", &InventoryHandler::DisableLootOpenButton)});
    return info;
}

void InventoryHandler::awake() {
    Instance = this;
}

std::string InventoryHandler::SaveText() const {
    return R"({"addInventoryItemsList":[]})";
}

void InventoryHandler::SavePlayerInventory() {
    if (auto* store = world().service<platform::SettingsStore>())
        store->setString(PLAYER_INVENTORY_KEY, SaveText());
}

void InventoryHandler::DisableInventory() {
    if (auto* panel = _inventoryPanel.get()) panel->setActive(false);
}

void InventoryHandler::DisableLootOpenButton() {
    if (auto* button = _lootOpenButton.get()) button->setActive(false);
}

Weapon* InventoryHandler::GetWeaponSoFromName(const std::string& weaponName) const {
    return allWeaponList ? allWeaponList->GetWeaponSoFromName(weaponName) : nullptr;
}

void InventoryHandler::RemoveItemAfterUsed(int uniqueId) {
    if (InventorySystem* backpack = playerInventory.get()) backpack->RemoveItemUsingId(uniqueId);
}

void InventoryHandler::GiveDefaultItems() {
    InventorySystem* backpack = playerInventory.get();
    if (!backpack) return;
    backpack->LoadDefault(defaultItemsList, [bar = gunSelector] {
        if (GunSelector* selector = bar.get()) selector->FirstTimeEquipWeapon();
    });
}

}  // namespace Vantorel
