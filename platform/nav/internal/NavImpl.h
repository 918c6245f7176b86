#pragma once
// The inside of NavSystem, shared by its sources and the agent's.
#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavSystem.h"
#include "platform/nav/internal/NavMeshImpl.h"

namespace platform {

namespace nav {

// What a path length was measured along: from the same place, to the same end, through the same
// polygons of the same mesh it comes out the same, to the bit. It is measured when first asked
// for (`due` until then): a stopped agent notes its path every frame, yet is mostly asked for its
// length only after the crowd moved it.
struct PathMeasure {
    float from[3]{};
    float to[3]{};
    std::vector<dtPolyRef> polys;
    bool valid = false;
    bool due = false;

    bool matches(const float* pos, const dtPathCorridor& c) const;
    void take(const float* pos, const dtPathCorridor& c);
};

struct AgentProxy {
    NavAgent* agent = nullptr;
    int index = -1;  // in the crowd; -1 while off the mesh or before it exists
    bool pending = false;
    bool hasPath = false;
    bool halted = false;  // in the last crowd update
    Vec3 target{0};       // as requested, then the path's end
    uint64_t seenVersion = 0;
    Vec3 placedAt{NAN};  // the crowd's position last written to the object
    // The path length ahead, measured again only when the agent or its path changed (and only
    // once `measured` is no longer due).
    mutable float remaining = 0;
    mutable PathMeasure measured;
};

}  // namespace nav

struct NavSystem::Impl {
    struct FreeCrowd {
        void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
    };

    NavSettings settings;
    NavMesh mesh;
    std::unique_ptr<dtCrowd, FreeCrowd> crowd;
    std::vector<std::unique_ptr<nav::AgentProxy>> agents;
    uint64_t seenStaticVersion = 0;
    NavGeometry::Digest built;
    bool meshBehind = false;  // a static collider moved since the mesh was built
    double movedAtStep = 0;   // the fixed time of the last move seen
    bool fullLogged = false;
    int takenBelow = 0;  // no slot of the crowd below this one is free
    // The last destination put on the mesh, kept until the next build: a crowd chasing one
    // point asks for the same one each.
    struct SnappedEnd {
        Vec3 target{NAN}, reach{NAN}, at{0};
        dtPolyRef ref = 0;
    } snappedEnd;

    bool rebuild(World& world);
    void followStaticGeometry(World& world);
    void resetCrowd();
    void enterCrowd(nav::AgentProxy& a);
    void leaveCrowd(nav::AgentProxy& a);
    // Where the crowd puts the next agent to enter: its first free slot.
    int firstFreeSlot();
    void followMovedObject(nav::AgentProxy& a);
    dtPolyRef snapEnd(Vec3 target, Vec3 reach, Vec3& at);
    void computePath(nav::AgentProxy& a);
    void refuseWithoutMesh(nav::AgentProxy& a);
    void steer(nav::AgentProxy& a);
    float aheadOfStop(const nav::AgentProxy& a, const dtCrowdAgent& ag) const;
    void place(nav::AgentProxy& a, float dt);

    const dtCrowdAgent* crowdAgent(const nav::AgentProxy& a) const;
    float remainingDistance(const nav::AgentProxy& a) const;
    // All that remainingDistance does but measuring, which waits until the length is asked for.
    void noteRemaining(const nav::AgentProxy& a) const;
    // The length along the path last noted.
    float settledRemaining(const nav::AgentProxy& a) const;
    int straightPath(const float* from, const float* to, const dtPolyRef* polys, int count,
                     float* out, int max) const;
    // The straight path from the agent along its corridor; empty without a path.
    int corners(const nav::AgentProxy& a, float* out, int max) const;
};

}  // namespace platform
