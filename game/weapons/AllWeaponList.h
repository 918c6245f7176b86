#pragma once
// Every weapon and health pack of the game in the designer's order, looked up by the name of
// the backpack item each one carries.
#include <string>
#include <vector>

#include "platform/core/DataAsset.h"

namespace Vantorel {

class InventoryItemSO;
class Weapon;

class AllWeaponList final : public platform::DataAsset {
  public:
    PLATFORM_TYPE()

    std::vector<Weapon*> allWeapons;

    // The first weapon, in list order, whose item's name equals `weaponName` exactly; null when
    // none does.
    Weapon* GetWeaponSoFromName(const std::string& weaponName) const;
    // The item of that same weapon, or null.
    InventoryItemSO* GetIventoryItemSoFromName(const std::string& iventoryItemSoName) const;

    void loaded() override;
};

}  // namespace Vantorel
