#pragma once
// Weights of a directional 2D blend: motions placed around an optional centre motion (at the
// origin), such as a walk forward / back / left / right around an idle.
#include <span>
#include <vector>

#include "platform/core/Math.h"

namespace platform::anim {

// Fills `weights` (one per position, summing to 1) for the input point `p`. The input is placed
// in the triangle of the centre and the two motions whose directions enclose it; past the outer
// edge the two outer motions share the whole weight. With no centre motion, the enclosing pair
// shares it.
void directionalBlendWeights(std::span<const Vec2> positions, Vec2 p, std::vector<float>& weights);

}  // namespace platform::anim
