/*
 * Turns a weighted table into a flat list of item records. Each draw picks a number below the
 * running total, rowAt maps it to a row or to nothing, and a hit adds that row's item as many
 * times as its rolled count.
 */
#include "game/loot/LootItemTable.h"

#include "platform/core/Random.h"

namespace Vantorel {

using platform::field;

// LootItem is a plain struct nested in the table's list, so it offers a bare field table instead
// of a TypeInfo.
const std::vector<platform::FieldInfo>& LootItem::fields() {
    static const std::vector<platform::FieldInfo> table{
        field("item", &LootItem::item), field("Weight", &LootItem::Weight),
        field("MinCountItem", &LootItem::MinCountItem),
        field("MaxCountItem", &LootItem::MaxCountItem), field("afterLevel", &LootItem::afterLevel)};
    return table;
}

const platform::TypeInfo& LootItemTable::type() {
    static const platform::TypeInfo info = platform::makeType<LootItemTable, platform::DataAsset>(
        "LootItemTable", {field("WeightToNoDrop", &LootItemTable::WeightToNoDrop),
                          field("OneItemFromList", &LootItemTable::OneItemFromList)});
    return info;
}

std::vector<AddInventoryItem> LootItemTable::GetRandomLoot(int ChangeCount) const {
    std::vector<AddInventoryItem> result;
    if (ChangeCount <= 0) return result;
    float total = WeightToNoDrop;
    for (int draw = 0; draw < ChangeCount; ++draw) {
        // With a no-drop weight of 100 and rows adding up to 50, the first draw ranges to 150 and
        // the second to 200.
        for (const LootItem& row : OneItemFromList) total += row.Weight;
        const LootItem* row = rowAt(platform::Random::range(0.0f, total));
        if (!row) continue;
        // Upper bound inclusive; a count below 1 adds nothing.
        const int count = row->MaxCountItem < row->MinCountItem
                              ? row->MinCountItem
                              : platform::Random::range(row->MinCountItem, row->MaxCountItem + 1);
        for (int i = 0; i < count; ++i) result.push_back(row->item);
    }
    return result;
}

const LootItem* LootItemTable::rowAt(float r) const {
    float sum = 0;
    for (const LootItem& row : OneItemFromList) {
        sum += row.Weight;
        // Weights 10 and 30 give the first row r below 10 and the second r from 10 up to 40;
        // anything from 40 on falls through to null. The strict comparison keeps a row of weight 0
        // from being picked.
        if (r < sum) return &row;
    }
    return nullptr;
}

}  // namespace Vantorel
