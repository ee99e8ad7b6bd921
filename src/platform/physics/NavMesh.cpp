#include "platform/physics/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace bramble {

NavMesh::NavMesh() = default;

NavMesh::~NavMesh() {
    clear();
}

void NavMesh::clear() {
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
    query_ = nullptr;
    mesh_ = nullptr;
    polys_ = 0;
    data_.clear();
}

namespace {

// Frees Recast's intermediate products whichever way the build ends.
struct RecastScratch {
    rcHeightfield* hf = rcAllocHeightfield();
    rcCompactHeightfield* chf = rcAllocCompactHeightfield();
    rcContourSet* cset = rcAllocContourSet();
    rcPolyMesh* pmesh = rcAllocPolyMesh();
    rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
    ~RecastScratch() {
        rcFreeHeightField(hf);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

// Detour's default filter passes a polygon only if it has at least one flag set, so a polygon left
// at 0 can't be walked on.
constexpr unsigned short kWalkFlag = 1;

} // namespace

bool NavMesh::build(const std::vector<float>& verts, const std::vector<int>& tris, const NavMeshSettings& s) {
    clear();
    int nv = int(verts.size() / 3), nt = int(tris.size() / 3);
    if (nv == 0 || nt == 0) return false;

    rcContext ctx(false);
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlopeDegrees;
    cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(s.maxClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(12 / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (cfg.width <= 0 || cfg.height <= 0 || cfg.width > 4096 || cfg.height > 4096) return false;

    RecastScratch r;
    if (!r.hf || !r.chf || !r.cset || !r.pmesh || !r.dmesh) return false;
    if (!rcCreateHeightfield(&ctx, *r.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return false;
    std::vector<unsigned char> areas(size_t(nt), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *r.hf,
                              cfg.walkableClimb))
        return false;
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *r.hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *r.hf);
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.hf, *r.chf)) return false;
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *r.chf)) return false;
    if (!rcBuildDistanceField(&ctx, *r.chf)) return false;
    if (!rcBuildRegions(&ctx, *r.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return false;
    if (!rcBuildContours(&ctx, *r.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *r.cset)) return false;
    if (!rcBuildPolyMesh(&ctx, *r.cset, cfg.maxVertsPerPoly, *r.pmesh)) return false;
    if (!rcBuildPolyMeshDetail(&ctx, *r.pmesh, *r.chf, cfg.detailSampleDist, cfg.detailSampleMaxError,
                               *r.dmesh))
        return false;
    if (r.pmesh->npolys == 0) return false;
    for (int i = 0; i < r.pmesh->npolys; ++i)
        r.pmesh->flags[i] = r.pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams p{};
    p.verts = r.pmesh->verts;
    p.vertCount = r.pmesh->nverts;
    p.polys = r.pmesh->polys;
    p.polyAreas = r.pmesh->areas;
    p.polyFlags = r.pmesh->flags;
    p.polyCount = r.pmesh->npolys;
    p.nvp = r.pmesh->nvp;
    p.detailMeshes = r.dmesh->meshes;
    p.detailVerts = r.dmesh->verts;
    p.detailVertsCount = r.dmesh->nverts;
    p.detailTris = r.dmesh->tris;
    p.detailTriCount = r.dmesh->ntris;
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.maxClimb;
    rcVcopy(p.bmin, r.pmesh->bmin);
    rcVcopy(p.bmax, r.pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) return false;
    std::vector<unsigned char> bytes(data, data + size);
    dtFree(data);
    return adopt(bytes);
}

bool NavMesh::adopt(const std::vector<unsigned char>& bytes) {
    clear();
    // Detour checks the header's magic and version; the counts after it it trusts, so bytes from
    // elsewhere must be checked by whoever read them (BakedNavMeshes does).
    if (bytes.size() < sizeof(dtMeshHeader)) return false;
    auto* data = static_cast<unsigned char*>(dtAlloc(bytes.size(), DT_ALLOC_PERM));
    if (!data) return false;
    std::copy(bytes.begin(), bytes.end(), data);
    mesh_ = dtAllocNavMesh();
    if (!mesh_ || dtStatusFailed(mesh_->init(data, int(bytes.size()), DT_TILE_FREE_DATA))) {
        dtFree(data); // the mesh owns it only once its tile is in
        clear();
        return false;
    }
    query_ = dtAllocNavMeshQuery();
    const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh_)->getTile(0);
    if (!query_ || dtStatusFailed(query_->init(mesh_, 2048)) || !tile || !tile->header ||
        tile->header->polyCount <= 0) {
        clear();
        return false;
    }
    polys_ = tile->header->polyCount;
    data_ = bytes;
    return true;
}

bool NavMesh::nearestPoint(const glm::vec3& p, glm::vec3& out, glm::vec3 reach) const {
    if (!query_) return false;
    dtQueryFilter filter;
    dtPolyRef ref = 0;
    float nearest[3];
    // Finding no polygon in the box still counts as success, with ref left at 0, so both are
    // checked.
    if (dtStatusFailed(query_->findNearestPoly(&p.x, &reach.x, &filter, &ref, nearest)) || !ref) return false;
    out = {nearest[0], nearest[1], nearest[2]};
    return true;
}

std::vector<glm::vec3> NavMesh::findPath(const glm::vec3& from, const glm::vec3& to, bool* partial) const {
    if (partial) *partial = false;
    if (!query_) return {};
    dtQueryFilter filter;
    const float reach[3] = {2, 4, 2};
    dtPolyRef startRef = 0, endRef = 0;
    float sp[3], ep[3];
    query_->findNearestPoly(&from.x, reach, &filter, &startRef, sp);
    query_->findNearestPoly(&to.x, reach, &filter, &endRef, ep);
    if (!startRef || !endRef) return {};
    constexpr int kMaxPolys = 256;
    dtPolyRef polys[kMaxPolys];
    int n = 0;
    if (dtStatusFailed(query_->findPath(startRef, endRef, sp, ep, &filter, polys, &n, kMaxPolys)) || n == 0)
        return {};
    float end[3] = {ep[0], ep[1], ep[2]};
    // A corridor of more than 256 polygons is cut off there, so it also ends short of endRef and
    // counts as partial.
    if (polys[n - 1] != endRef) {
        // The target is out of reach: walk to the nearest point we can get to.
        query_->closestPointOnPoly(polys[n - 1], ep, end, nullptr);
        if (partial) *partial = true;
    }
    float straight[kMaxPolys * 3];
    int count = 0;
    // Pulls the corridor tight and keeps only its corners, with the snapped start and the end. If
    // both lie in one polygon, n is 1 and the path is normally just those two points.
    if (dtStatusFailed(
            query_->findStraightPath(sp, end, polys, n, straight, nullptr, nullptr, &count, kMaxPolys)))
        return {};
    std::vector<glm::vec3> out;
    out.reserve(size_t(count));
    for (const float* p = straight; p < straight + 3 * std::ptrdiff_t(count); p += 3)
        out.push_back({p[0], p[1], p[2]});
    return out;
}

} // namespace bramble
