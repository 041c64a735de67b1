#pragma once
// Navigation meshes: NavMeshSurface builds one from the static colliders under its object (Recast), and
// answers path and sampling queries on it (Detour). See README.md for when a surface builds.
//
// Queries allocate nothing; a path holds at most NavMeshPath::kMaxCorners corners.

#include <array>
#include <memory>

#include "platform/engine/core/component.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/math/math.h"

namespace engine {

/// A path as a polyline on the mesh, start first.
struct NavMeshPath {
    static constexpr int kMaxCorners = 64;
    std::array<Vector3, kMaxCorners> corners{};
    int cornerCount = 0;
    /// The path reaches the point asked for (false: it ends at the nearest reachable point).
    bool complete = false;
    float Length() const;
};

namespace nav_detail {
struct SurfaceData;
/// Owned data that a copied component does not share (its copy builds its own).
struct SurfaceSlot {
    std::unique_ptr<SurfaceData> data;
    SurfaceSlot();
    SurfaceSlot(const SurfaceSlot&);
    SurfaceSlot& operator=(const SurfaceSlot&);
    ~SurfaceSlot();
};
} // namespace nav_detail

class NavMeshSurface final : public Behaviour {
public:
    /// The agents the mesh is made for: clearance from walls, height, climbable step and slope.
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;
    float maxSlope = 45.0f;
    /// Voxel size of the build (metres): smaller is finer and slower to build.
    float cellSize = 0.3f;
    float cellHeight = 0.2f;

    /// Builds from the colliders as they are now; false (with one error line) when there is nothing to
    /// build on or Recast fails.
    bool Rebuild();
    bool IsBuilt() const;
    int PolygonCount() const;

    /// The path from one point to another, both taken to the nearest mesh point within a few metres.
    /// False when either point is off the mesh.
    bool CalculatePath(Vector3 from, Vector3 to, NavMeshPath& path);
    /// The nearest point of the mesh within maxDistance (a box of that half size around the point).
    bool SamplePosition(Vector3 point, float maxDistance, Vector3& hit);
    /// Moves from a mesh point towards a target point along the surface, stopping at walls; the result is
    /// on the mesh. False when `from` is off the mesh.
    bool MoveAlongSurface(Vector3 from, Vector3 to, Vector3& result);
    /// The horizontal extent of the built mesh contains the point.
    bool Covers(Vector3 point) const;

    /// The first active surface whose mesh covers the point (built on demand), or nullptr.
    static NavMeshSurface* Find(Vector3 point);

    void Start() override;
    ~NavMeshSurface() override;

    static void Reflect(TypeBuilder<NavMeshSurface>& t);

private:
    bool EnsureBuilt();
    nav_detail::SurfaceSlot slot_;
    bool triedBuild_ = false;
};

} // namespace engine
