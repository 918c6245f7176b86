#pragma once
// In which callback a component that follows something moves: each frame, after every
// component's frame step, or each physics step.
#include "platform/core/Reflection.h"

namespace Vantorel {
enum class LoopType { PerFrame = 0, AfterFrame = 1, PerPhysicsStep = 2 };
}  // namespace Vantorel

template <>
struct platform::EnumNames<Vantorel::LoopType> {
    static constexpr bool defined = true;
    static constexpr std::array<std::pair<std::string_view, int64_t>, 3> names{
        {{"PerFrame", 0}, {"AfterFrame", 1}, {"PerPhysicsStep", 2}}};
};
