#pragma once
// A collider's shape in world units (scale already applied), in the collider's own frame: the
// object's rotation about the collider's centre. Shared by Bullet, the queries, the navmesh
// builder and the debug drawing, so each of them reads one description.
#include <algorithm>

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
    float capsuleHalfSegment() const { return std::max(0.0f, height * 0.5f - radius); }
    bool contains(Vec3 local) const;
    Vec3 closestPoint(Vec3 local) const;  // the point itself when inside
    Vec3 localHalfSize() const;           // half size of the local bounding box
    // The capsule's segment point nearest to `local`.
    Vec3 segmentPoint(Vec3 local) const {
        Vec3 unit{0};
        unit[axis] = 1;
        const float h = capsuleHalfSegment();
        return unit * std::clamp(local[axis], -h, h);
    }
    bool operator==(const ColliderShape&) const = default;
};

// Here rather than in the source: a crowd's trigger tests call it for each of thousands of pairs
// a step.
inline Vec3 ColliderShape::closestPoint(Vec3 local) const {
    auto towards = [local](Vec3 centre, float r) {
        const Vec3 d = local - centre;
        const float len = glm::length(d);
        return len <= r ? local : centre + d * (r / len);
    };
    switch (kind) {
        case Kind::Box:
            return glm::clamp(local, -halfExtents, halfExtents);
        case Kind::Sphere:
            return towards(Vec3{0}, radius);
        case Kind::Capsule:
            return towards(segmentPoint(local), radius);
    }
    return local;
}

}  // namespace platform
