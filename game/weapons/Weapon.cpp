#include "game/weapons/Weapon.h"

#include "game/inventory/InventoryItemSO.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/GunModel.h"
#include "platform/core/Log.h"

namespace Vantorel {

const platform::TypeInfo& Weapon::type() {
    using platform::field;
    using W = Weapon;
    static const platform::TypeInfo info = platform::makeType<Weapon, platform::DataAsset>(
        "Weapon",
        {field("model", &W::model), field("bulletTemplate", &W::bulletTemplate),
         field("inventoryItemSO", &W::inventoryItemSO), field("weaponClass", &W::weaponClass),
         field("damage", &W::damage), field("magazineSize", &W::magazineSize),
         field("reloadTime", &W::reloadTime), field("fireInterval", &W::fireInterval),
         field("range", &W::range), field("isHealth", &W::isHealth),
         field("isSmallHealth", &W::isSmallHealth), field("healthValue", &W::healthValue)});
    return info;
}

// The class indexes gun points and icon anchors, so a value outside the classes would reach
// past them; say so where the asset is, once.
void Weapon::loaded() {
    if (!IsWeaponClass(weaponClass))
        platform::logf("{}: weaponClass {} is not a weapon class (1 to 6)", resourcePath(),
                       int(weaponClass));
}

}  // namespace Vantorel
