#include "game/inventory/InventoryHandler.h"

#include "game/weaponbar/GunSelector.h"
#include "platform/core/World.h"
#include "platform/store/SettingsStore.h"

namespace Vantorel {

const platform::TypeInfo& InventoryHandler::type() {
    using platform::field;
    using platform::method;
    static const platform::TypeInfo info = platform::makeType<InventoryHandler, platform::Component>(
        "InventoryHandler",
        {field("gunSelector", &InventoryHandler::gunSelector), field("_inventoryPanel", &InventoryHandler::_inventoryPanel),
         field("_lootOpenButton", &InventoryHandler::_lootOpenButton)},
        {method("SavePlayerInventory", &InventoryHandler::SavePlayerInventory),
         method("DisableInventory", &InventoryHandler::DisableInventory),
         method("DisableLootOpenButton", &InventoryHandler::DisableLootOpenButton)});
    return info;
}

void InventoryHandler::awake() { Instance = this; }

std::string InventoryHandler::SaveText() const { return R"({"addInventoryItemsList":[]})"; }

void InventoryHandler::SavePlayerInventory() {
    if (auto* store = world().service<platform::SettingsStore>()) store->setString(PLAYER_INVENTORY_KEY, SaveText());
}

void InventoryHandler::DisableInventory() {
    if (auto* panel = _inventoryPanel.get()) panel->setActive(false);
}

void InventoryHandler::DisableLootOpenButton() {
    if (auto* button = _lootOpenButton.get()) button->setActive(false);
}

}  // namespace Vantorel
