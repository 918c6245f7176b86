/*
 * Adds the weapon bar's two component types to the type registry.
 */
#include "game/weaponbar/WeaponBarTypes.h"

#include "game/weaponbar/GunSelector.h"
#include "game/weaponbar/WeaponButton.h"

namespace Vantorel {

void registerWeaponBarTypes() {
    using platform::TypeRegistry;
    TypeRegistry::add<GunSelector>();
    TypeRegistry::add<WeaponButton>();
}

}  // namespace Vantorel
