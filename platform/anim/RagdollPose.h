#pragma once
// Posing a ragdoll after the character it replaces: bone by bone, then one push for every body.
#include <span>

#include "platform/core/Math.h"

namespace platform {
class Transform;
}

namespace platform::anim {

// Puts bone i on the world position and rotation of `targets[i]`, then gives every bone that
// carries a body an impulse of `direction` made unit length times `power` (none when the
// direction is shorter than 1e-5 or the power is 0). Too few targets is logged; bones past them,
// and null entries, keep their pose.
void alignBones(std::span<Transform* const> bones, std::span<Transform* const> targets,
                Vec3 direction, float power);

}  // namespace platform::anim
