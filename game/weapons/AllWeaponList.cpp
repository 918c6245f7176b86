/*
 * Finds weapons by walking the list and comparing the name of each one's backpack item. The item
 * lookup builds on the weapon lookup, so both settle repeated names the same way. When the asset
 * loads, entries that this search would skip or never reach are logged, but the list is left
 * unchanged.
 */
#include "game/weapons/AllWeaponList.h"

#include <set>

#include "game/inventory/InventoryItemSO.h"
#include "game/weapons/Weapon.h"
#include "platform/core/Log.h"

namespace Vantorel {

const platform::TypeInfo& AllWeaponList::type() {
    using platform::field;
    using platform::method;
    using L = AllWeaponList;
    static const platform::TypeInfo info = platform::makeType<AllWeaponList, platform::DataAsset>(
        "AllWeaponList", {field("allWeapons", &L::allWeapons)},
        {method("GetWeaponSoFromName", &L::GetWeaponSoFromName),
         method("GetIventoryItemSoFromName", &L::GetIventoryItemSoFromName)});
    return info;
}

Weapon* AllWeaponList::GetWeaponSoFromName(const std::string& weaponName) const {
    // Empty entries and weapons without an item are passed over, so the list may have gaps.
    for (Weapon* weapon : allWeapons)
        if (weapon && weapon->inventoryItemSO && weapon->inventoryItemSO->nameString == weaponName)
            return weapon;
    return nullptr;
}

InventoryItemSO* AllWeaponList::GetIventoryItemSoFromName(
    const std::string& iventoryItemSoName) const {
    // A weapon found by name has an item, so null here means that no weapon matched.
    Weapon* weapon = GetWeaponSoFromName(iventoryItemSoName);
    return weapon ? weapon->inventoryItemSO : nullptr;
}

// Entries that can never be found by name are the designer's to fix; each is named once here
// rather than surfacing later as an item without a weapon.
void AllWeaponList::loaded() {
    // Names met so far. The walk runs in list order like the lookup, so the entry reported as a
    // repeat is the one the lookup cannot reach.
    std::set<std::string> names;
    for (size_t i = 0; i < allWeapons.size(); ++i) {
        const Weapon* weapon = allWeapons[i];
        if (!weapon) {
            platform::logf("{}: allWeapons[{}] is no weapon", resourcePath(), i);
        } else if (!weapon->inventoryItemSO) {
            platform::logf(
                "{}: allWeapons[{}] ({}) has no inventoryItemSO and is never found by name",
                resourcePath(), i, weapon->resourcePath());
        } else if (!names.insert(weapon->inventoryItemSO->nameString).second) {
            platform::logf(
                "{}: allWeapons[{}] ({}) repeats the name \"{}\"; the earlier weapon wins",
                resourcePath(), i, weapon->resourcePath(), weapon->inventoryItemSO->nameString);
        }
    }
}

}  // namespace Vantorel
