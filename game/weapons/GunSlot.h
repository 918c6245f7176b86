#pragma once
// Where a character holds the gun of each weapon class, or where a weapon button shows its icon:
// the slots name their class in the prefab data, so a new weapon or look is data, not an index.
// The same two steps serve the player and the enemies: putting a weapon's gun model in the hand,
// and firing one bullet from every shoot point of the held model.
#include <string_view>
#include <vector>

#include "game/weapons/WeaponClass.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

namespace Vantorel {

class GunModel;
class Weapon;

struct GunSlot {
    WeaponClass weaponClass = WeaponClass::Pistol;
    platform::Ref<platform::GameObject> point;

    static const std::vector<platform::FieldInfo>& fields();
    // The point of the first slot for the class; null when none is named for it.
    static platform::GameObject* Find(const std::vector<GunSlot>& slots, WeaponClass weaponClass);
};

// Destroys the gun model in `held` and puts a fresh copy of the weapon's model at the class's
// slot: its position and rotation, under the slot's parent, with the slot's local scale. Without
// a model or a slot it logs the owner and holds nothing.
GunModel* HoldGunModel(const Weapon& weapon, const std::vector<GunSlot>& slots,
                       platform::Ref<GunModel>& held, const platform::GameObject& owner);

// One bullet of the weapon at every shoot point of `gun`, flying along the point's forward
// direction on the layer named `layerName`, then the muzzle flash.
void FireBullets(GunModel& gun, const Weapon& weapon, std::string_view layerName);

}  // namespace Vantorel
