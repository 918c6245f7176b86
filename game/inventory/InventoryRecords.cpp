/*
 * Lists the members of the item records by name, so that the generic record reader and writer can
 * turn them into save text and back.
 */
#include "game/inventory/InventoryRecords.h"

namespace Vantorel {

using platform::field;

// Built on the first call and shared by all later ones.
const std::vector<platform::FieldInfo>& AmmoAndId::fields() {
    static const std::vector<platform::FieldInfo> table{
        field("uniqueId", &AmmoAndId::uniqueId), field("ammo", &AmmoAndId::ammo),
        field("nameString", &AmmoAndId::nameString)};
    return table;
}

// The member order is the save format's.
const std::vector<platform::FieldInfo>& AddInventoryItem::fields() {
    static const std::vector<platform::FieldInfo> table{
        field("iventoryItemSOName", &AddInventoryItem::iventoryItemSOName),
        field("gridPosition", &AddInventoryItem::gridPosition),
        field("dir", &AddInventoryItem::dir), field("Ammo", &AddInventoryItem::Ammo)};
    return table;
}

// Wraps the list in a record, so the save text is an object with one named member.
const std::vector<platform::FieldInfo>& ListAddInventoryItem::fields() {
    static const std::vector<platform::FieldInfo> table{
        field("addInventoryItemsList", &ListAddInventoryItem::addInventoryItemsList)};
    return table;
}

}  // namespace Vantorel
