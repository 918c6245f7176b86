#pragma once
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/core/Reflection.h"

namespace Vantorel {

// The damage kind of every hit on an enemy; it picks the enemy's death effect.
enum class BulletType { Normal = 0, Fire = 1, Lighting = 2 };

}  // namespace Vantorel

template <>
struct platform::EnumNames<Vantorel::BulletType> {
    static constexpr bool defined = true;
    static constexpr std::array<std::pair<std::string_view, int64_t>, 3> names{
        {{"Normal", 0}, {"Fire", 1}, {"Lighting", 2}}};
};
