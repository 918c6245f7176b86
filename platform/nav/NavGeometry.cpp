#include "platform/nav/NavGeometry.h"

#include <bit>
#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/nav/NavSettings.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {
namespace {

// Corner i of a box has x, y, z signs from bits 0, 1, 2.
constexpr int kBoxFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                 {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};

bool counts(const Collider& c, const NavSettings& s) {
    const int layer = c.gameObject().layer();
    return s.walkable.contains(layer) || s.obstacle.contains(layer);
}

// FNV-1a over raw bytes: the digest only has to change when the input does.
struct Hash {
    uint64_t value = 1469598103934665603ull;
    template <class T>
    void add(const T& v) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &v, sizeof(T));
        for (unsigned char b : bytes) value = (value ^ b) * 1099511628211ull;
    }
};

}  // namespace

void NavGeometry::addBox(Vec3 centre, Quat rotation, Vec3 half, bool walkableSurface) {
    const int base = int(vertices.size() / 3);
    for (int i = 0; i < 8; ++i) {
        const Vec3 local{i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y,
                         i & 4 ? half.z : -half.z};
        const Vec3 p = centre + rotate(rotation, local);
        vertices.insert(vertices.end(), {p.x, p.y, p.z});
    }
    // Faces are listed so that (v1 - v0) x (v2 - v0) points out of the box, which is how Recast
    // tells an upward-facing (walkable) triangle.
    for (const auto& f : kBoxFaces) {
        triangles.insert(triangles.end(), {base + f[0], base + f[1], base + f[2]});
        triangles.insert(triangles.end(), {base + f[0], base + f[2], base + f[3]});
        walkable.insert(walkable.end(), 2, walkableSurface ? 1 : 0);
    }
}

NavGeometry NavGeometry::gather(const PhysicsWorld& physics, const NavSettings& settings) {
    NavGeometry g;
    physics.forEachStaticSolid([&](const Collider& c) {
        if (!counts(c, settings)) return;
        g.addBox(c.worldCenter(), c.worldRotation(), c.worldShape().localHalfSize(),
                 settings.walkable.contains(c.gameObject().layer()));
    });
    return g;
}

NavGeometry::Digest NavGeometry::digest(const PhysicsWorld& physics, const NavSettings& settings) {
    Hash members;
    Hash poses;
    physics.forEachStaticSolid([&](const Collider& c) {
        if (!counts(c, settings)) return;
        members.add(c.id().packed());
        members.add(c.gameObject().layer());
        members.add(c.worldShape().localHalfSize());
        poses.add(c.worldCenter());
        poses.add(c.worldRotation());
    });
    return {members.value, poses.value};
}

}  // namespace platform
