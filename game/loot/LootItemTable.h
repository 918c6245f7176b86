#pragma once
// What a loot crate may hold: weighted rows with a count range each, plus a weight for finding
// nothing, rolled a number of times into a list of item records.
#include <vector>

#include "game/inventory/InventoryRecords.h"
#include "platform/core/DataAsset.h"

namespace Vantorel {

// One row of a loot table.
struct LootItem {
    AddInventoryItem item;
    float Weight = 0;
    int MinCountItem = 1;
    int MaxCountItem = 1;
    // Carried with the row; the roll does not read it.
    int afterLevel = 0;

    static const std::vector<platform::FieldInfo>& fields();
};

class LootItemTable final : public platform::DataAsset {
  public:
    PLATFORM_TYPE()

    float WeightToNoDrop = 100;
    std::vector<LootItem> OneItemFromList;

    // A new list each call, possibly empty. The running total is not reset between draws, so
    // every further draw is more likely to give nothing.
    std::vector<AddInventoryItem> GetRandomLoot(int ChangeCount) const;

  private:
    // The row a draw of `r` lands on, or null for the no-item outcome.
    const LootItem* rowAt(float r) const;
};

}  // namespace Vantorel
