/*
 * Enters the weapon assets and components in the shared type registry, in a single call.
 */
#include "game/weapons/WeaponTypes.h"

#include "game/weapons/AllWeaponList.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/FlameThrower.h"
#include "game/weapons/FlameThrowerRadius.h"
#include "game/weapons/GunModel.h"
#include "game/weapons/MachineGunDrum.h"
#include "game/weapons/Weapon.h"

namespace Vantorel {

void registerWeaponTypes() {
    using platform::TypeRegistry;
    // WeaponData and GunSlot are absent because they offer only a field list, not a type() of
    // their own.
    TypeRegistry::add<Weapon>();
    TypeRegistry::add<AllWeaponList>();
    TypeRegistry::add<Bullet>();
    TypeRegistry::add<GunModel>();
    TypeRegistry::add<MachineGunDrum>();
    TypeRegistry::add<FlameThrower>();
    TypeRegistry::add<FlameThrowerRadius>();
}

}  // namespace Vantorel
