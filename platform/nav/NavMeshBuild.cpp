// The Recast pipeline: rasterise the level, keep what an agent fits on, and turn it into
// Detour's polygon mesh (one tile for the whole level, which suits our small levels).
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>

#include "platform/core/Log.h"
#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavSettings.h"
#include "platform/nav/internal/NavMeshImpl.h"

namespace platform {
namespace {

// The free function is part of the type, so the deleter holds no state and each early return below
// releases what was allocated.
template <class T, void (*Free)(T*)>
struct RecastFree {
    void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, RecastFree<rcHeightfield, rcFreeHeightField>>;
using Compact = std::unique_ptr<rcCompactHeightfield,
                                RecastFree<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using Contours = std::unique_ptr<rcContourSet, RecastFree<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, RecastFree<rcPolyMesh, rcFreePolyMesh>>;
using Detail =
    std::unique_ptr<rcPolyMeshDetail, RecastFree<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

rcConfig configFor(const NavGeometry& g, const NavSettings& s) {
    rcConfig c{};
    c.cs = s.cellSize;
    c.ch = s.cellHeight;
    c.walkableSlopeAngle = s.maxSlope;
    c.walkableHeight = int(std::ceil(s.agentHeight / c.ch));
    c.walkableClimb = int(std::floor(s.maxClimb / c.ch));
    c.walkableRadius = int(std::ceil(s.agentRadius / c.cs));
    c.maxEdgeLen = int(12 / c.cs);
    c.maxSimplificationError = 1.3f;
    // Areas are in cells: at a cell size of 0.2, 8 x 8 cells is a patch 1.6 units on a side, and
    // smaller isolated patches are dropped.
    c.minRegionArea = 8 * 8;
    c.mergeRegionArea = 20 * 20;
    // Detour refuses polygons with more vertices than this.
    c.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    c.detailSampleDist = 6 * c.cs;
    c.detailSampleMaxError = 1 * c.ch;
    // The bounds take in obstacles as well as floors. The first vertex is read unconditionally, so
    // the geometry must not be empty; build() checks that beforehand.
    rcCalcBounds(g.vertices.data(), int(g.vertices.size() / 3), c.bmin, c.bmax);
    return c;
}

// Recast rasterises into a grid over the bounds: a flat or empty level has no cells to fill
// (and crashes it), and one spread over kilometres asks for gigabytes. Both are refused here,
// with the size, before anything is allocated.
constexpr double kMaxGridCells = 2048.0 * 2048.0;
// At this distance neighbouring floats are 1/128 (about 0.008) apart, just under the smallest cell
// size NavSettings::check lets through.
constexpr float kMaxCoordinate =
    1e5f;  // beyond, a float cannot place cells a fraction of a metre apart

bool sizeGrid(rcConfig& c) {
    // The test is a negated "within the limit" because comparisons with NaN are false: a NaN bound
    // is refused too.
    for (int i = 0; i < 3; ++i)
        if (!(std::abs(c.bmin[i]) <= kMaxCoordinate && std::abs(c.bmax[i]) <= kMaxCoordinate)) {
            logf(
                "NavMesh: the level's geometry reaches past {} m from the origin ({}, {}, {} to "
                "{}, {}, {}); no "
                "navmesh",
                kMaxCoordinate, c.bmin[0], c.bmin[1], c.bmin[2], c.bmax[0], c.bmax[1], c.bmax[2]);
            return false;
        }
    // Doubles keep the cell counts and their product from overflowing an int before the limit is
    // tested. A level of 100 x 60 at a cell size of 0.2 gives 500 x 300 = 150000 cells, well
    // within the limit. A side shorter than half a cell rounds to 0 and is refused.
    const double w = std::round((double(c.bmax[0]) - c.bmin[0]) / c.cs);
    const double h = std::round((double(c.bmax[2]) - c.bmin[2]) / c.cs);
    if (w < 1 || h < 1 || w * h > kMaxGridCells) {
        logf("NavMesh: the level's walkable geometry spans {} x {} cells of {} m ({}); no navmesh",
             w, h, c.cs, w < 1 || h < 1 ? "nothing to walk on" : "more than 2048 x 2048");
        return false;
    }
    // Width and height stay 0 until here, so rasterising must wait for a true result.
    rcCalcGridSize(c.bmin, c.bmax, c.cs, &c.width, &c.height);
    return true;
}

// Rasterised, filtered and eroded spans: where an agent's centre may stand.
Compact walkableSpans(rcContext& ctx, const NavGeometry& g, const rcConfig& c) {
    // The heightfield is only needed until the compact one is built from it, and is freed on
    // return.
    Heightfield hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, c.width, c.height, c.bmin, c.bmax, c.cs, c.ch))
        return nullptr;
    const int nv = int(g.vertices.size() / 3), nt = int(g.triangles.size() / 3);
    // Marking only touches triangles that are flat enough, so the steep ones keep this null area.
    std::vector<unsigned char> areas(size_t(nt), RC_NULL_AREA);
    // Slope decides which faces of walkable colliders are floor; obstacles are never floor.
    rcMarkWalkableTriangles(&ctx, c.walkableSlopeAngle, g.vertices.data(), nv, g.triangles.data(),
                            nt, areas.data());
    // The flat top of an obstacle passes the slope test as well, so it is cleared here. Its
    // triangles are still rasterised, which is what makes it block the way.
    for (int t = 0; t < nt; ++t)
        if (!g.walkable[size_t(t)]) areas[size_t(t)] = RC_NULL_AREA;
    if (!rcRasterizeTriangles(&ctx, g.vertices.data(), nv, g.triangles.data(), areas.data(), nt,
                              *hf, c.walkableClimb))
        return nullptr;
    // This pass can turn low steps walkable, so it runs before the two that take away ledges and
    // spots with too little headroom; those then judge the steps too.
    rcFilterLowHangingWalkableObstacles(&ctx, c.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, c.walkableHeight, c.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, c.walkableHeight, *hf);
    Compact chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, c.walkableHeight, c.walkableClimb, *hf, *chf))
        return nullptr;
    // Shrinking the floor by the agent's radius lets the path search treat the agent as a point
    // and still keep its body clear of walls.
    if (!rcErodeWalkableArea(&ctx, c.walkableRadius, *chf)) return nullptr;
    return chf;
}

// Either both are set or neither is: polygons() returns an empty pair when a stage fails, so
// build() tests only the mesh.
struct Polygons {
    PolyMesh mesh;
    Detail detail;
};

Polygons polygons(rcContext& ctx, rcCompactHeightfield& chf, const rcConfig& c) {
    // The regions grow out of the distance field, so it has to come first. The border size is 0
    // because there is a single tile with no neighbours to join.
    if (!rcBuildDistanceField(&ctx, chf) ||
        !rcBuildRegions(&ctx, chf, 0, c.minRegionArea, c.mergeRegionArea))
        return {};
    Contours contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, chf, c.maxSimplificationError, c.maxEdgeLen, *contours))
        return {};
    Polygons p{PolyMesh(rcAllocPolyMesh()), Detail(rcAllocPolyMeshDetail())};
    if (!p.mesh || !rcBuildPolyMesh(&ctx, *contours, c.maxVertsPerPoly, *p.mesh)) return {};
    if (!p.detail || !rcBuildPolyMeshDetail(&ctx, *p.mesh, chf, c.detailSampleDist,
                                            c.detailSampleMaxError, *p.detail))
        return {};
    // Recast leaves the flags to its caller. The query filter includes only polygons carrying
    // kWalkFlag, so without this loop searches would find nothing.
    for (int i = 0; i < p.mesh->npolys; ++i)
        p.mesh->flags[i] = p.mesh->areas[i] == RC_WALKABLE_AREA ? nav::kWalkFlag : 0;
    return p;
}

// A plain handle that frees nothing itself: whoever receives it must pass the bytes to a mesh or
// call dtFree.
struct DetourData {
    unsigned char* bytes = nullptr;  // from dtAlloc
    int size = 0;
};

// The parameters only point into `p`, and Detour copies what it needs into one new block, so `p`
// may go once this returns.
DetourData detourData(const Polygons& p, const rcConfig& c, const NavSettings& s) {
    dtNavMeshCreateParams params{};
    params.verts = p.mesh->verts;
    params.vertCount = p.mesh->nverts;
    params.polys = p.mesh->polys;
    params.polyAreas = p.mesh->areas;
    params.polyFlags = p.mesh->flags;
    params.polyCount = p.mesh->npolys;
    params.nvp = p.mesh->nvp;
    params.detailMeshes = p.detail->meshes;
    params.detailVerts = p.detail->verts;
    params.detailVertsCount = p.detail->nverts;
    params.detailTris = p.detail->tris;
    params.detailTriCount = p.detail->ntris;
    // These three are in world units, unlike their namesakes in rcConfig, which count cells.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.maxClimb;
    rcVcopy(params.bmin, p.mesh->bmin);
    rcVcopy(params.bmax, p.mesh->bmax);
    params.cs = c.cs;
    params.ch = c.ch;
    params.buildBvTree = true;
    DetourData out;
    if (!dtCreateNavMeshData(&params, &out.bytes, &out.size)) return {};
    return out;
}

}  // namespace

bool NavMesh::build(const NavGeometry& g, const NavSettings& s) {
    // Clearing first means that every failure below leaves ready() false rather than the old mesh
    // in use.
    clear();
    if (g.empty()) return false;
    rcContext ctx(false);
    rcConfig c = configFor(g, s);
    if (!sizeGrid(c)) return false;
    Compact chf = walkableSpans(ctx, g, c);
    Polygons p = chf ? polygons(ctx, *chf, c) : Polygons{};
    // Geometry alone is no guarantee of a mesh: floors may be too steep, or too narrow to survive
    // the erosion.
    if (!p.mesh || p.mesh->npolys == 0) return false;
    const DetourData data = detourData(p, c, s);
    if (!data.bytes) {
        logf("NavMesh: Detour refused the built mesh ({} polygons)", p.mesh->npolys);
        return false;
    }
    impl_->mesh.reset(dtAllocNavMesh());
    impl_->query.reset(dtAllocNavMeshQuery());
    // Once loaded, the mesh owns the data and frees it with itself.
    if (dtStatusFailed(impl_->mesh->init(data.bytes, data.size, DT_TILE_FREE_DATA))) {
        // A failed load has not taken the data over, so it is still ours to free.
        dtFree(data.bytes);
        log("NavMesh: Detour could not load the built mesh");
        clear();
        return false;
    }
    if (dtStatusFailed(impl_->query->init(impl_->mesh.get(), nav::kMaxSearchNodes))) {
        log("NavMesh: Detour could not search the built mesh");
        clear();
        return false;
    }
    impl_->filter.setIncludeFlags(nav::kWalkFlag);
    // findPath sizes its snapping reach from these copies, so changed settings have no effect on
    // it until the next build.
    impl_->agentRadius = s.agentRadius;
    impl_->agentHeight = s.agentHeight;
    return true;
}

}  // namespace platform
