#pragma once
// The item records that pass between the inventories, the loot and the weapon bar, and the
// backpack's save text.
#include <string>
#include <vector>

#include "game/inventory/grid/PlacedObjectTypeSO.h"
#include "platform/core/Reflection.h"

namespace Vantorel {

// One item's identity in the running game and its ammunition.
struct AmmoAndId {
    int uniqueId = 0;
    int ammo = 0;
    std::string nameString;

    AmmoAndId() = default;
    AmmoAndId(int id, int m_ammo, std::string m_nameString)
        : uniqueId(id), ammo(m_ammo), nameString(std::move(m_nameString)) {}
    static const std::vector<platform::FieldInfo>& fields();
    friend bool operator==(const AmmoAndId&, const AmmoAndId&) = default;
};

// One item as saved, authored in loot tables or given by default. Ammo 0 draws a fresh amount.
struct AddInventoryItem {
    std::string iventoryItemSOName;
    platform::IVec2 gridPosition{0, 0};
    PlacedObjectTypeSO::Dir dir = PlacedObjectTypeSO::Dir::Down;
    int Ammo = 0;

    static const std::vector<platform::FieldInfo>& fields();
};

struct ListAddInventoryItem {
    std::vector<AddInventoryItem> addInventoryItemsList;

    static const std::vector<platform::FieldInfo>& fields();
};

}  // namespace Vantorel
