#include "platform/physics/ColliderShape.h"

#include <algorithm>

namespace platform {
namespace {

Vec3 axisVector(int axis) {
    Vec3 v{0};
    v[axis] = 1;
    return v;
}

// The capsule's segment point nearest to `local`.
Vec3 segmentPoint(const ColliderShape& s, Vec3 local) {
    const float h = s.capsuleHalfSegment();
    return axisVector(s.axis) * std::clamp(local[s.axis], -h, h);
}

Vec3 towards(Vec3 centre, Vec3 local, float radius) {
    const Vec3 d = local - centre;
    const float len = glm::length(d);
    if (len <= radius) return local;
    return centre + d * (radius / len);
}

}  // namespace

float ColliderShape::capsuleHalfSegment() const {
    return std::max(0.0f, height * 0.5f - radius);
}

bool ColliderShape::contains(Vec3 local) const {
    switch (kind) {
        case Kind::Box:
            return std::abs(local.x) <= halfExtents.x && std::abs(local.y) <= halfExtents.y &&
                   std::abs(local.z) <= halfExtents.z;
        case Kind::Sphere:
            return glm::dot(local, local) <= radius * radius;
        case Kind::Capsule: {
            const Vec3 d = local - segmentPoint(*this, local);
            return glm::dot(d, d) <= radius * radius;
        }
    }
    return false;
}

Vec3 ColliderShape::closestPoint(Vec3 local) const {
    switch (kind) {
        case Kind::Box:
            return glm::clamp(local, -halfExtents, halfExtents);
        case Kind::Sphere:
            return towards(Vec3{0}, local, radius);
        case Kind::Capsule:
            return towards(segmentPoint(*this, local), local, radius);
    }
    return local;
}

Vec3 ColliderShape::localHalfSize() const {
    switch (kind) {
        case Kind::Box:
            return halfExtents;
        case Kind::Sphere:
            return Vec3{radius};
        case Kind::Capsule: {
            Vec3 h{radius};
            h[axis] = radius + capsuleHalfSegment();
            return h;
        }
    }
    return Vec3{0};
}

}  // namespace platform
