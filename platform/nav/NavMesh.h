#pragma once
// A navigation mesh built with Recast from level geometry, and path queries over it (Detour).
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

struct NavGeometry;
struct NavSettings;

class NavMesh {
  public:
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Replaces the mesh; false (and an empty mesh) when nothing walkable came out of `g`.
    bool build(const NavGeometry& g, const NavSettings& s);
    void clear();
    bool ready() const;
    int polygonCount() const;

    // The nearest point on the mesh within `halfExtents` of `p`.
    std::optional<Vec3> nearestPoint(Vec3 p, Vec3 halfExtents) const;
    // The corners of the shortest path, start and end included. A target off the mesh or out of
    // reach gives the path to the nearest reachable point; false when there is no path at all.
    bool findPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const;

    // The edges of every polygon, for the debug view.
    void debugLines(std::vector<DebugLine>& out) const;

    struct Impl;  // Detour's side, private to the module
    Impl& impl() const { return *impl_; }

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
