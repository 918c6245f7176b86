/*
 * Tests containment and measures bounds with the shape's centre at the origin; points on the
 * surface count as inside.
 */
#include "platform/physics/ColliderShape.h"

namespace platform {

bool ColliderShape::contains(Vec3 local) const {
    switch (kind) {
        case Kind::Box:
            return std::abs(local.x) <= halfExtents.x && std::abs(local.y) <= halfExtents.y &&
                   std::abs(local.z) <= halfExtents.z;
        case Kind::Sphere:
            return glm::dot(local, local) <= radius * radius;
        case Kind::Capsule: {
            // The default capsule's segment ends at y = 0.5, so {0, 0.9, 0} is 0.4 away and inside
            // radius 0.5.
            const Vec3 d = local - segmentPoint(local);
            return glm::dot(d, d) <= radius * radius;
        }
    }
    return false;
}

Vec3 ColliderShape::localHalfSize() const {
    switch (kind) {
        case Kind::Box:
            return halfExtents;
        case Kind::Sphere:
            return Vec3{radius};
        case Kind::Capsule: {
            Vec3 h{radius};
            // Straight half plus cap: 0.5 + 0.5 = 1 for the default capsule.
            h[axis] = radius + capsuleHalfSegment();
            return h;
        }
    }
    return Vec3{0};
}

}  // namespace platform
