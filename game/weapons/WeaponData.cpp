/*
 * Copies a weapon's numbers into the plain record a button keeps, and lists its fields for
 * reflection. Damage, fire interval and range are not carried over, so code needing them must go
 * to the Weapon asset.
 */
#include "game/weapons/WeaponData.h"

#include "game/weapons/GunModel.h"
#include "game/weapons/Weapon.h"

namespace Vantorel {

const std::vector<platform::FieldInfo>& WeaponData::fields() {
    using platform::field;
    using D = WeaponData;
    static const std::vector<platform::FieldInfo> f = {field("model", &D::model),
                                                       field("weaponClass", &D::weaponClass),
                                                       field("magazineSize", &D::magazineSize),
                                                       field("totalBullet", &D::totalBullet),
                                                       field("reloadTime", &D::reloadTime),
                                                       field("isHealth", &D::isHealth),
                                                       field("isSmallHealth", &D::isSmallHealth),
                                                       field("healthValue", &D::healthValue),
                                                       field("nameString", &D::nameString)};
    return f;
}

WeaponData WeaponData::FromWeapon(const Weapon& weapon, int totalBullet, std::string nameString) {
    // Values are matched by position, so they must follow the declaration order in WeaponData.
    // Swapping neighbours of one type, such as magazineSize and totalBullet, still compiles: 10
    // and 30 would silently become 30 and 10.
    return {weapon.model,         weapon.weaponClass, weapon.magazineSize,
            totalBullet,          weapon.reloadTime,  weapon.isHealth,
            weapon.isSmallHealth, weapon.healthValue, std::move(nameString)};
}

}  // namespace Vantorel
