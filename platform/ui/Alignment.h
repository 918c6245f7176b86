/*
 * Packs a row and a column into one number, row * 3 + column, so plain integer arithmetic recovers
 * both axes, and gives reflection a name for each value.
 */
#pragma once
// Where content sits inside a rectangle (text, layout groups).
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace platform::ui {

// The order matters: alignmentFraction computes with these values and the name table below repeats
// them by hand, so inserting or reordering an entry means changing all three together.
enum class Alignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// 0, 0.5 or 1 of the free space along x (left to right) and y (top to bottom).
inline Vec2 alignmentFraction(Alignment a) {
    // LowerCenter is 7: 7 % 3 = 1 gives x = 0.5, and 7 / 3 = 2 gives y = 1. The division must stay
    // in integers, or columns would leak into y.
    return {float(int(a) % 3) * 0.5f, float(int(a) / 3) * 0.5f};
}

}  // namespace platform::ui

template <>
struct platform::EnumNames<platform::ui::Alignment> {
    static constexpr bool defined = true;
    static constexpr std::array<std::pair<std::string_view, int64_t>, 9> names{{{"UpperLeft", 0},
                                                                                {"UpperCenter", 1},
                                                                                {"UpperRight", 2},
                                                                                {"MiddleLeft", 3},
                                                                                {"MiddleCenter", 4},
                                                                                {"MiddleRight", 5},
                                                                                {"LowerLeft", 6},
                                                                                {"LowerCenter", 7},
                                                                                {"LowerRight", 8}}};
};
