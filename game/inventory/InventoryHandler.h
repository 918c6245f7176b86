#pragma once
// Coordinator of the backpack and the chest, as far as the level flow needs it: the single
// instance, saving the backpack, and closing the backpack and the open-loot button at the end.
#include <string>

#include "platform/core/Component.h"

namespace Vantorel {

class GunSelector;

class InventoryHandler final : public platform::Component {
public:
    PLATFORM_TYPE()

    inline static platform::Ref<InventoryHandler> Instance;
    inline static const char* PLAYER_INVENTORY_KEY = "PlayerInventoryKey";

    platform::Ref<GunSelector> gunSelector;

    void awake() override;
    void SavePlayerInventory();
    void DisableInventory();
    void DisableLootOpenButton();
    // The backpack as its save text (an empty backpack until items can be placed).
    std::string SaveText() const;

private:
    platform::Ref<platform::GameObject> _inventoryPanel;
    platform::Ref<platform::GameObject> _lootOpenButton;
};

}  // namespace Vantorel
