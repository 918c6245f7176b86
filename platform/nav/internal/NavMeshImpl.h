#pragma once
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>

#include "platform/nav/NavMesh.h"

namespace platform {

struct NavMesh::Impl {
    struct FreeMesh {
        void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
    };
    struct FreeQuery {
        void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
    };
    std::unique_ptr<dtNavMesh, FreeMesh> mesh;
    std::unique_ptr<dtNavMeshQuery, FreeQuery> query;
    dtQueryFilter filter;
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;

    // The polygon nearest to `p` (0 when none) and the point on it.
    dtPolyRef nearest(const float* p, const float* halfExtents, float* onMesh) const;
};

namespace nav {
// Every polygon we build is walkable: flag 1 is what the query filter asks for.
inline constexpr unsigned short kWalkFlag = 1;
inline constexpr int kMaxPathPolys = 256;
inline constexpr int kMaxSearchNodes = 2048;
}  // namespace nav

}  // namespace platform
