#pragma once
// The kind of a weapon. The value is the animation layer that holds the weapon's poses (layer 0
// is the base layer), and the value minus 1 indexes every per-class array: gun points of the
// player and of each enemy, icon anchors of a weapon button.
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/core/Reflection.h"

namespace Vantorel {

enum class WeaponClass {
    Pistol = 1,
    Shotgun = 2,
    Rifle = 3,
    FlameThrower = 4,
    Shuriken = 5,
    Health = 6
};

constexpr bool IsWeaponClass(WeaponClass weaponClass) {
    return int(weaponClass) >= int(WeaponClass::Pistol) &&
           int(weaponClass) <= int(WeaponClass::Health);
}

constexpr int AnimationLayerOf(WeaponClass weaponClass) {
    return int(weaponClass);
}

// The slot of the class in a per-class array of `count` entries, or -1 when the value is no class
// or the array is too short for it (the caller then has no gun point or anchor to use).
constexpr int ClassIndexOf(WeaponClass weaponClass, size_t count) {
    const int index = int(weaponClass) - 1;
    return IsWeaponClass(weaponClass) && size_t(index) < count ? index : -1;
}

}  // namespace Vantorel

template <>
struct platform::EnumNames<Vantorel::WeaponClass> {
    static constexpr bool defined = true;
    static constexpr std::array<std::pair<std::string_view, int64_t>, 6> names{{{"Pistol", 1},
                                                                                {"Shotgun", 2},
                                                                                {"Rifle", 3},
                                                                                {"FlameThrower", 4},
                                                                                {"Shuriken", 5},
                                                                                {"Health", 6}}};
};
