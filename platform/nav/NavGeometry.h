#pragma once
// The triangles a navmesh is built from: the solid static colliders of the placed level, each
// marked walkable or obstacle by its layer. Spheres and capsules enter as their bounding boxes,
// which is close enough for the footprint of level props.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace platform {

class PhysicsWorld;
struct NavSettings;

struct NavGeometry {
    std::vector<float> vertices;    // x, y, z per vertex
    std::vector<int> triangles;     // three vertex indices per triangle
    std::vector<uint8_t> walkable;  // per triangle: 1 walkable, 0 obstacle

    // An oriented box: centre, rotation, half extents.
    void addBox(Vec3 centre, Quat rotation, Vec3 half, bool walkableSurface);
    bool empty() const { return triangles.empty(); }

    static NavGeometry gather(const PhysicsWorld& physics, const NavSettings& settings);
    // Of the colliders that `gather` would read: `members` changes when they come and go or
    // change layer or size, `poses` when they move or turn.
    struct Digest {
        uint64_t members = 0;
        uint64_t poses = 0;
        bool operator==(const Digest&) const = default;
    };
    static Digest digest(const PhysicsWorld& physics, const NavSettings& settings);
};

}  // namespace platform
