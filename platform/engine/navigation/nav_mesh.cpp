/*
 * Turns the static colliders below a game object into a navigation mesh and answers walking
 * queries on it. Rebuild collects triangles, runs them through Recast's voxel and polygon stages,
 * packs the result for Detour and stores it in the slot only once everything has succeeded. The
 * point, path and movement queries build the mesh on first use, snap their input to the nearest
 * polygon and then search from there. They write into buffers shared by the whole surface, so two
 * queries on one surface must not overlap.
 */
#include "platform/engine/navigation/nav_mesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <cmath>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/log/log.h"
#include "platform/engine/physics/collider.h"

namespace engine {

namespace nav_detail {

// Caps the polygon corridor of one path search. A longer corridor is cut to this length, so it
// ends short of the goal and the path is reported as incomplete.
constexpr int kMaxPolys = 256;
constexpr unsigned short kWalkable = 1;

// Owns the Detour objects. The polys and straight arrays are scratch space for the queries, kept
// here so that a query allocates nothing for them; their contents last only until the next query.
struct SurfaceData {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    Vector3 min{0, 0, 0}, max{0, 0, 0};
    int polygons = 0;
    std::array<dtPolyRef, kMaxPolys> polys{};
    std::array<float, NavMeshPath::kMaxCorners * 3> straight{};

    // Detour accepts a polygon only if it shares a bit with the include flags, so this must match
    // the flag Rebuild puts on walkable polygons.
    SurfaceData() {
        filter.setIncludeFlags(kWalkable);
        filter.setExcludeFlags(0);
    }
    ~SurfaceData() {
        // The query points at the mesh, so it goes first. Both calls accept null, which covers a
        // build that stopped halfway.
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
    SurfaceData(const SurfaceData&) = delete;
    SurfaceData& operator=(const SurfaceData&) = delete;
};

SurfaceSlot::SurfaceSlot() = default;
// A copy starts empty, because the Detour objects have a single owner.
SurfaceSlot::SurfaceSlot(const SurfaceSlot&) {}
// Assignment keeps the target's own mesh and takes nothing from the source.
SurfaceSlot& SurfaceSlot::operator=(const SurfaceSlot&) { return *this; }
SurfaceSlot::~SurfaceSlot() = default;

} // namespace nav_detail

namespace {

using nav_detail::SurfaceData;

/// Triangles of the static solid colliders under root, in world space.
void Gather(const GameObject& root, std::vector<float>& verts, std::vector<int>& tris) {
    for (Collider* c : root.GetComponentsInChildren<Collider>()) {
        // Any attached rigidbody rules a collider out, without asking whether that body ever
        // moves.
        if (!c->Enabled() || c->isTrigger || c->AttachedRigidbody()) continue;
        Vector3 corners[8];
        if (auto* box = dynamic_cast<BoxCollider*>(c)) {
            // The bits of i pick the corner: bit 0 is x, bit 1 is y, bit 2 is z. Corner 5 (binary
            // 101) is +x, -y, +z. The face table depends on this numbering; its first two
            // triangles use 2, 3, 6 and 7, the corners with +y.
            for (int i = 0; i < 8; ++i) {
                Vector3 local = box->center + Vector3{(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f,
                                                      (i & 4) ? 0.5f : -0.5f} * box->size;
                corners[i] = c->transform.TransformPoint(local);
            }
        } else {
            // Every other shape is replaced by its bounding box. The factor is 1 here, not 0.5,
            // because extents are used as half sizes, and the corners are not transformed again.
            const Bounds b = c->GetBounds();
            for (int i = 0; i < 8; ++i)
                corners[i] = b.center + Vector3{(i & 1) ? 1.f : -1.f, (i & 2) ? 1.f : -1.f,
                                                (i & 4) ? 1.f : -1.f} * b.extents;
        }
        // Vertices already stored, at three floats each. It shifts the face indices, so a second
        // collider's corners start at 8.
        const int base = static_cast<int>(verts.size() / 3);
        for (const Vector3& p : corners) {
            verts.push_back(p.x);
            verts.push_back(p.y);
            verts.push_back(p.z);
        }
        // Two triangles per face; OrientUp fixes the winding of the walkable ones.
        static constexpr int kFaces[12][3] = {{2, 6, 7}, {2, 7, 3}, {0, 1, 5}, {0, 5, 4}, {0, 4, 6}, {0, 6, 2},
                                              {1, 3, 7}, {1, 7, 5}, {0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}};
        for (const auto& f : kFaces)
            for (int k : f)
                tris.push_back(base + k);
    }
}

/// Whichever winding the transform gave, the top faces must point up for Recast's slope test.
void OrientUp(const std::vector<float>& verts, std::vector<int>& tris) {
    for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
        const float* a = &verts[static_cast<std::size_t>(tris[t]) * 3];
        const float* b = &verts[static_cast<std::size_t>(tris[t + 1]) * 3];
        const float* c = &verts[static_cast<std::size_t>(tris[t + 2]) * 3];
        const float e0x = b[0] - a[0], e0z = b[2] - a[2], e1x = c[0] - a[0], e1z = c[2] - a[2];
        // Recast's normal is cross(e0, e1); its y is e0z*e1x - e0x*e1z.
        const float ny = e0z * e1x - e0x * e1z;
        // Swapping two corners reverses the normal. For (0,0,0), (1,0,0), (0,0,1) ny is 0*0 - 1*1
        // = -1; after the swap it is 1*1 - 0*0 = 1. Vertical faces give 0 and stay as they are.
        if (ny < 0) std::swap(tris[t + 1], tris[t + 2]);
    }
}

// Holds Recast's intermediate results, so that each early return in Rebuild frees them.
struct RecastParts {
    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* compact = rcAllocCompactHeightfield();
    rcContourSet* contours = rcAllocContourSet();
    rcPolyMesh* poly = rcAllocPolyMesh();
    rcPolyMeshDetail* detail = rcAllocPolyMeshDetail();
    ~RecastParts() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(poly);
        rcFreePolyMeshDetail(detail);
    }
};

Vector3 FromDt(const float* p) {
    return {p[0], p[1], p[2]};
}

} // namespace

float NavMeshPath::Length() const {
    float total = 0;
    // Starts at the second corner, so a path with no corner or just one has length 0.
    for (int i = 1; i < cornerCount; ++i)
        total += Distance(corners[static_cast<std::size_t>(i - 1)], corners[static_cast<std::size_t>(i)]);
    return total;
}

NavMeshSurface::~NavMeshSurface() = default;

void NavMeshSurface::Start() {
    EnsureBuilt();
}

bool NavMeshSurface::EnsureBuilt() {
    if (IsBuilt()) return true;
    // A failed build is remembered. Otherwise each query would gather the colliders and log the
    // error again; only a direct call to Rebuild tries once more.
    if (triedBuild_) return false;
    return Rebuild();
}

bool NavMeshSurface::IsBuilt() const {
    return slot_.data && slot_.data->query;
}

int NavMeshSurface::PolygonCount() const {
    return slot_.data ? slot_.data->polygons : 0;
}

bool NavMeshSurface::Rebuild() {
    triedBuild_ = true;
    // The old mesh goes first, so a failed rebuild leaves the surface unbuilt instead of answering
    // from outdated ground.
    slot_.data.reset();
    std::vector<float> verts;
    std::vector<int> tris;
    Gather(gameObject, verts, tris);
    if (tris.empty()) {
        Log::Error("navigation mesh of \"" + gameObject.Path() + "\": no static colliders to build on");
        return false;
    }
    OrientUp(verts, tris);
    const int nverts = static_cast<int>(verts.size() / 3);
    const int ntris = static_cast<int>(tris.size() / 3);

    rcConfig cfg{};
    cfg.cs = cellSize;
    cfg.ch = cellHeight;
    cfg.walkableSlopeAngle = maxSlope;
    // Recast wants whole cells. Height and radius round up and climb rounds down, so the agent is
    // never treated as smaller or more able than configured. With 0.25 cells, a height of 1.8
    // gives 7.2, so 8, and a climb of 0.6 gives 2.4, so 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(agentHeight / cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(agentClimb / cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(agentRadius / cellSize));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cellSize);
    cfg.maxSimplificationError = 1.3f;
    // Areas count cells: with a cell size of 0.25, isolated regions under 64 cells, or 4 square
    // metres, are dropped.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    // Six is the most vertices Detour allows in a polygon.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cellSize * 6;
    cfg.detailSampleMaxError = cellHeight;
    rcCalcBounds(verts.data(), nverts, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    RecastParts parts;
    auto fail = [&](const char* step) {
        Log::Error(std::string("navigation mesh of \"") + gameObject.Path() + "\": " + step + " failed");
        return false;
    };
    if (!rcCreateHeightfield(&ctx, *parts.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("heightfield");
    // Zero means unwalkable. The marking step only raises triangles within the slope limit, and
    // steep ones are still rasterised as obstacles.
    std::vector<unsigned char> areas(static_cast<std::size_t>(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nverts, tris.data(), ntris, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), nverts, tris.data(), areas.data(), ntris, *parts.solid,
                              cfg.walkableClimb))
        return fail("rasterising");
    // This filter can make spans walkable again, so it runs before the ledge and headroom filters,
    // which then have the last word.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *parts.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *parts.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *parts.solid);
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *parts.solid, *parts.compact))
        return fail("compacting");
    // Pulls the walkable area back from walls and edges by the agent's radius, so later queries
    // can treat the agent as a point. It must come before the regions are formed.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *parts.compact)) return fail("eroding");
    // The region step grows its regions from this field and needs it first.
    if (!rcBuildDistanceField(&ctx, *parts.compact)) return fail("distance field");
    if (!rcBuildRegions(&ctx, *parts.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return fail("regions");
    if (!rcBuildContours(&ctx, *parts.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *parts.contours))
        return fail("contours");
    if (!rcBuildPolyMesh(&ctx, *parts.contours, cfg.maxVertsPerPoly, *parts.poly)) return fail("polygons");
    if (!rcBuildPolyMeshDetail(&ctx, *parts.poly, *parts.compact, cfg.detailSampleDist,
                               cfg.detailSampleMaxError, *parts.detail))
        return fail("detail mesh");
    if (parts.poly->npolys == 0) {
        Log::Error("navigation mesh of \"" + gameObject.Path() + "\": no walkable ground");
        return false;
    }
    // Recast leaves the flags at zero and Detour's filter tests flags, so without this loop no
    // polygon would pass.
    for (int i = 0; i < parts.poly->npolys; ++i)
        parts.poly->flags[i] = parts.poly->areas[i] == RC_WALKABLE_AREA ? nav_detail::kWalkable : 0;

    dtNavMeshCreateParams params{};
    params.verts = parts.poly->verts;
    params.vertCount = parts.poly->nverts;
    params.polys = parts.poly->polys;
    params.polyAreas = parts.poly->areas;
    params.polyFlags = parts.poly->flags;
    params.polyCount = parts.poly->npolys;
    params.nvp = parts.poly->nvp;
    params.detailMeshes = parts.detail->meshes;
    params.detailVerts = parts.detail->verts;
    params.detailVertsCount = parts.detail->nverts;
    params.detailTris = parts.detail->tris;
    params.detailTriCount = parts.detail->ntris;
    // Detour takes the agent's size in world units, unlike the cell counts given to Recast.
    params.walkableHeight = agentHeight;
    params.walkableRadius = agentRadius;
    params.walkableClimb = agentClimb;
    rcVcopy(params.bmin, parts.poly->bmin);
    rcVcopy(params.bmax, parts.poly->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* navData = nullptr;
    int navDataSize = 0;
    if (!dtCreateNavMeshData(&params, &navData, &navDataSize)) return fail("Detour data");

    auto data = std::make_unique<SurfaceData>();
    data->mesh = dtAllocNavMesh();
    // With this flag a successful init hands navData to the mesh; after a failure it is still ours
    // to free.
    if (dtStatusFailed(data->mesh->init(navData, navDataSize, DT_TILE_FREE_DATA))) {
        dtFree(navData);
        return fail("Detour mesh");
    }
    data->query = dtAllocNavMeshQuery();
    // 2048 is the limit on search nodes. A path search that runs out returns a partial path.
    if (dtStatusFailed(data->query->init(data->mesh, 2048))) {
        // Frees the query and clears the pointer, so that SurfaceData's destructor does not free
        // it again.
        data->query = (dtFreeNavMeshQuery(data->query), nullptr);
        return fail("Detour query");
    }
    data->min = FromDt(parts.poly->bmin);
    data->max = FromDt(parts.poly->bmax);
    data->polygons = parts.poly->npolys;
    slot_.data = std::move(data);
    return true;
}

bool NavMeshSurface::Covers(Vector3 p) const {
    if (!IsBuilt()) return false;
    const SurfaceData& d = *slot_.data;
    // Compares x and z with the mesh bounds plus a margin of 1 and ignores height. Being a box
    // test, it also accepts points above gaps in the mesh.
    return p.x >= d.min.x - 1 && p.x <= d.max.x + 1 && p.z >= d.min.z - 1 && p.z <= d.max.z + 1;
}

bool NavMeshSurface::SamplePosition(Vector3 point, float maxDistance, Vector3& hit) {
    if (!EnsureBuilt()) return false;
    SurfaceData& d = *slot_.data;
    // Half sizes of a search box, not a radius: with 2, a spot offset by (2, 2, 2), about 3.46
    // away, can still be found.
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    // The search also succeeds when nothing is in range and then leaves ref at 0, so both are
    // checked. hit is written only on success.
    if (dtStatusFailed(d.query->findNearestPoly(&point.x, extents, &d.filter, &ref, nearest)) || !ref)
        return false;
    hit = FromDt(nearest);
    return true;
}

bool NavMeshSurface::CalculatePath(Vector3 from, Vector3 to, NavMeshPath& path) {
    path.cornerCount = 0;
    path.complete = false;
    if (!EnsureBuilt()) return false;
    SurfaceData& d = *slot_.data;
    const float extents[3] = {4, 6, 4};
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    d.query->findNearestPoly(&from.x, extents, &d.filter, &startRef, start);
    d.query->findNearestPoly(&to.x, extents, &d.filter, &endRef, end);
    if (!startRef || !endRef) return false;
    int polyCount = 0;
    const dtStatus status =
        d.query->findPath(startRef, endRef, start, end, &d.filter, d.polys.data(), &polyCount, nav_detail::kMaxPolys);
    if (dtStatusFailed(status) || polyCount == 0) return false;
    // A partial path ends on the last polygon reached: aim at its nearest point to the goal.
    float goal[3] = {end[0], end[1], end[2]};
    // The corridor reaches the goal only if its last polygon is the one the goal was snapped to.
    path.complete = d.polys[static_cast<std::size_t>(polyCount - 1)] == endRef;
    if (!path.complete)
        d.query->closestPointOnPoly(d.polys[static_cast<std::size_t>(polyCount - 1)], end, goal, nullptr);
    int corners = 0;
    // Pulls the corridor tight into corner points, at most kMaxCorners of them. The null arguments
    // decline per-corner flags and polygons.
    d.query->findStraightPath(start, goal, d.polys.data(), polyCount, d.straight.data(), nullptr, nullptr,
                              &corners, NavMeshPath::kMaxCorners);
    for (int i = 0; i < corners; ++i)
        path.corners[static_cast<std::size_t>(i)] = FromDt(&d.straight[static_cast<std::size_t>(i) * 3]);
    path.cornerCount = corners;
    return corners > 0;
}

bool NavMeshSurface::MoveAlongSurface(Vector3 from, Vector3 to, Vector3& result) {
    if (!EnsureBuilt()) return false;
    SurfaceData& d = *slot_.data;
    const float extents[3] = {2, 4, 2};
    dtPolyRef startRef = 0;
    float start[3];
    d.query->findNearestPoly(&from.x, extents, &d.filter, &startRef, start);
    if (!startRef) return false;
    float moved[3];
    int visitedCount = 0;
    // Slides towards the target across connected polygons and stops at the mesh border, recording
    // up to 16 visited polygons.
    d.query->moveAlongSurface(startRef, start, &to.x, &d.filter, moved, d.polys.data(), &visitedCount, 16);
    if (visitedCount > 0) {
        float h = moved[1];
        // The slide does not follow the ground's height, so it is read from the last visited
        // polygon. If that fails, the slide's own y stays.
        if (dtStatusSucceed(d.query->getPolyHeight(d.polys[static_cast<std::size_t>(visitedCount - 1)], moved, &h)))
            moved[1] = h;
    }
    result = FromDt(moved);
    return true;
}

NavMeshSurface* NavMeshSurface::Find(Vector3 point) {
    // Walked in place, not gathered into a list: agents and drivers ask in play.
    NavMeshSurface* found = nullptr;
    Engine::Current().ForEachObject(
        [&](GameObject& g) {
            // Returning ends only this object's turn, so later objects are skipped here and the
            // first match wins.
            if (found) return;
            for (const auto& c : g.Components()) {
                auto* s = dynamic_cast<NavMeshSurface*>(c.get());
                if (!s || !s->IsAlive() || !s->Enabled()) continue;
                // Covers is false for an unbuilt surface, so the build has to come first. A lookup
                // can therefore trigger a full build.
                s->EnsureBuilt();
                if (s->Covers(point)) {
                    found = s;
                    return;
                }
            }
        },
        false);
    return found;
}

void NavMeshSurface::Reflect(TypeBuilder<NavMeshSurface>& t) {
    // Rebuild reads these settings when it runs, so changing one leaves an existing mesh as it was
    // until the Rebuild action is used.
    t.Field("agentRadius", &NavMeshSurface::agentRadius)
        .Field("agentHeight", &NavMeshSurface::agentHeight)
        .Field("agentClimb", &NavMeshSurface::agentClimb)
        .Field("maxSlope", &NavMeshSurface::maxSlope)
        .Field("cellSize", &NavMeshSurface::cellSize)
        .Field("cellHeight", &NavMeshSurface::cellHeight)
        .Action("Rebuild", [](NavMeshSurface& s) { s.Rebuild(); });
}

} // namespace engine
