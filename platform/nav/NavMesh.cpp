/*
 * Answers nearest-point and shortest-path questions over a Detour mesh and lists its polygon edges
 * for drawing. The mesh and its query object sit in an Impl that build() fills and clear()
 * empties, so without a successful build the lookups find nothing. Both lookups go through
 * Impl::nearest, which snaps a free point onto a polygon; findPath then searches from polygon to
 * polygon and pulls the result tight into corners.
 */
#include "platform/nav/NavMesh.h"

#include "platform/nav/internal/NavMeshImpl.h"

namespace platform {

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;

void NavMesh::clear() {
    // The query keeps a plain pointer to the mesh, so it goes first.
    impl_->query.reset();
    impl_->mesh.reset();
}

bool NavMesh::ready() const {
    return impl_->query != nullptr;
}

int NavMesh::polygonCount() const {
    if (!impl_->mesh) return 0;
    const dtNavMesh& m = *impl_->mesh;
    int n = 0;
    for (int i = 0; i < m.getMaxTiles(); ++i)
        if (const dtMeshTile* t = m.getTile(i); t && t->header) n += t->header->polyCount;
    return n;
}

dtPolyRef NavMesh::Impl::nearest(const float* p, const float* halfExtents, float* onMesh) const {
    dtPolyRef ref = 0;
    // A search that succeeds with no polygon in the box leaves ref at 0, so callers need only test
    // for 0.
    if (!query || dtStatusFailed(query->findNearestPoly(p, halfExtents, &filter, &ref, onMesh)))
        return 0;
    return ref;
}

std::optional<Vec3> NavMesh::nearestPoint(Vec3 p, Vec3 halfExtents) const {
    Vec3 on{0};
    if (!impl_->nearest(&p.x, &halfExtents.x, &on.x)) return std::nullopt;
    return on;
}

bool NavMesh::findPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const {
    corners.clear();
    const Impl& m = *impl_;
    // With a radius of 0.5 and a height of 2, an end may lie up to 2 units sideways and 4 units up
    // or down from the mesh.
    const Vec3 reach{m.agentRadius * 4, m.agentHeight * 2, m.agentRadius * 4};
    Vec3 start{0}, end{0};
    const dtPolyRef startRef = m.nearest(&from.x, &reach.x, &start.x);
    const dtPolyRef endRef = m.nearest(&to.x, &reach.x, &end.x);
    if (!startRef || !endRef) return false;
    dtPolyRef path[nav::kMaxPathPolys];
    int count = 0;
    // An unreachable end still gives a path, to the polygon the search found nearest to it.
    m.query->findPath(startRef, endRef, &start.x, &end.x, &m.filter, path, &count,
                      nav::kMaxPathPolys);
    if (count == 0) return false;
    // Out of reach: head for the nearest point of the last polygon reached.
    if (path[count - 1] != endRef)
        m.query->closestPointOnPoly(path[count - 1], &to.x, &end.x, nullptr);
    float straight[nav::kMaxPathPolys * 3];
    int n = 0;
    m.query->findStraightPath(&start.x, &end.x, path, count, straight, nullptr, nullptr, &n,
                              nav::kMaxPathPolys);
    for (int i = 0; i < n; ++i)
        corners.push_back({straight[3 * i], straight[3 * i + 1], straight[3 * i + 2]});
    return n > 0;
}

void NavMesh::debugLines(std::vector<DebugLine>& out) const {
    if (!impl_->mesh) return;
    constexpr Color kEdge{0.2f, 0.6f, 1.0f, 1};
    const dtNavMesh& m = *impl_->mesh;
    for (int i = 0; i < m.getMaxTiles(); ++i) {
        const dtMeshTile* t = m.getTile(i);
        if (!t || !t->header) continue;
        for (int p = 0; p < t->header->polyCount; ++p) {
            const dtPoly& poly = t->polys[p];
            // The modulo joins the last vertex to the first; an edge shared by two polygons is
            // listed twice.
            for (int v = 0; v < poly.vertCount; ++v) {
                const float* a = &t->verts[poly.verts[v] * 3];
                const float* b = &t->verts[poly.verts[(v + 1) % poly.vertCount] * 3];
                out.push_back({{a[0], a[1], a[2]}, {b[0], b[1], b[2]}, kEdge});
            }
        }
    }
}

}  // namespace platform
