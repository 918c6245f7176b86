#pragma once
// What a weapon button keeps of its weapon: the weapon's numbers and the backpack item's
// ammunition and name, copied by value.
#include <string>
#include <vector>

#include "game/weapons/WeaponClass.h"
#include "platform/core/Reflection.h"

namespace Vantorel {

class GunModel;
class Weapon;

struct WeaponData {
    platform::Ref<GunModel> model;
    WeaponClass weaponClass = WeaponClass::Pistol;
    int magazineSize = 0;
    // The item's ammunition when made; the button later keeps the reserve outside the magazine.
    int totalBullet = 0;
    float reloadTime = 0;
    bool isHealth = false;
    bool isSmallHealth = false;
    int healthValue = 0;
    std::string nameString;

    static const std::vector<platform::FieldInfo>& fields();
    static WeaponData FromWeapon(const Weapon& weapon, int totalBullet, std::string nameString);
};

}  // namespace Vantorel
