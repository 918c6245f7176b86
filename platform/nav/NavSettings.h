#pragma once
// How the navmesh is built: which static colliders count, and the size of the agents it is
// built for. Authored as data (the "navigation" section of Settings/Physics.json).
#include <vector>

#include "platform/core/Reflection.h"

namespace platform {

struct NavSettings {
    LayerMask walkable{1u << 0};  // solid static colliders agents walk on (and around)
    LayerMask obstacle{0};        // solid static colliders agents only go around
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float maxClimb = 0.4f;   // highest step an agent takes
    float maxSlope = 45.0f;  // degrees
    float cellSize = 0.2f;   // horizontal resolution of the build
    float cellHeight = 0.1f;
    int maxAgents = 128;
    // Local steering in the crowd. An agent keeps apart from and steers around the others and
    // the walls within `avoidanceRange` agent radii (at most the nearest six agents count), and
    // picks its velocity from rings x divisions samples around the one it wants, refined
    // `avoidanceDepth` times.
    float avoidanceRange = 8;
    int avoidanceDivisions = 5;
    int avoidanceRings = 2;
    int avoidanceDepth = 2;

    static const std::vector<FieldInfo>& fields();
    // Values that would break the build are logged with `ctx` and replaced by defaults.
    void check(LoadContext& ctx);
};

}  // namespace platform
