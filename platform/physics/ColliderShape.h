#pragma once
// A collider's shape in world units (scale already applied), in the collider's own frame: the
// object's rotation about the collider's centre. Shared by Bullet, the queries, the navmesh
// builder and the debug drawing, so each of them reads one description.
#include "platform/core/Math.h"

namespace platform {

struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vec3 halfExtents{0.5f};  // box
    float radius = 0.5f;     // sphere, capsule
    float height = 2.0f;     // capsule, end to end
    int axis = 1;            // capsule: 0 = x, 1 = y, 2 = z

    // Half the length of a capsule's straight part (0 for a sphere-like capsule).
    float capsuleHalfSegment() const;
    bool contains(Vec3 local) const;
    Vec3 closestPoint(Vec3 local) const;  // the point itself when inside
    Vec3 localHalfSize() const;           // half size of the local bounding box
    bool operator==(const ColliderShape&) const = default;
};

}  // namespace platform
