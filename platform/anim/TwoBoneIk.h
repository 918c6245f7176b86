#pragma once
// Two-bone IK (shoulder, elbow, hand) in world space.
#include "platform/core/Math.h"

namespace platform::anim {

struct ArmPose {
    Vec3 shoulder, elbow, hand;
};

struct ArmTurns {
    Quat upper{1, 0, 0, 0};  // world-space turn to apply to the upper arm (about the shoulder)
    Quat lower{1, 0, 0, 0};  // world-space turn to apply to the lower arm (about the elbow)
};

// The turns that bring the hand onto `goal`, or as near as the arm reaches. The elbow bends in
// the plane it already bends in; a straight arm bends about `bendAxisHint` instead. The lower
// turn is applied first, about the elbow, then the upper turn about the shoulder carries both.
ArmTurns solveTwoBone(const ArmPose& arm, Vec3 goal, Vec3 bendAxisHint);

}  // namespace platform::anim
