/*
 * Moves an object along a polyline of mesh corners. SetDestination fills path_ and sets next_ to
 * 1, because corner 0 is the start; Update then advances next_, turns the distance left into a
 * wanted velocity, eases velocity_ towards it and lets the surface decide where the step ends. A
 * cornerCount of 0 is the shared sign for having no path. baseOffset is taken off before the mesh
 * is asked about the agent's position and put back on the answer.
 */
#include "platform/engine/navigation/nav_mesh_agent.h"

#include <cmath>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/log/log.h"

namespace engine {

namespace {
// A corner counts as passed this close (horizontally).
constexpr float kCornerReach = 0.1f;
// With a stoppingDistance of 0 the distance left would otherwise have to reach exactly 0 to count
// as arrival.
constexpr float kArriveSlack = 0.05f;

// Drops the height, so slopes and baseOffset do not count in distances or headings.
Vector3 Flat(Vector3 v) {
    return {v.x, 0, v.z};
}
} // namespace

// The found surface is cached, and the search repeats on later calls while there is none.
// reportedNoMesh_ is not cleared again, which keeps a per-frame caller such as Update from
// flooding the log.
NavMeshSurface* NavMeshAgent::Surface() {
    if (!surface_) {
        if (NavMeshSurface* s = NavMeshSurface::Find(transform.Position())) surface_ = Ref<NavMeshSurface>(s);
    }
    if (!surface_ && !reportedNoMesh_) {
        reportedNoMesh_ = true;
        Log::Error("NavMeshAgent on \"" + gameObject.Path() + "\": no navigation mesh here");
    }
    return surface_.Get();
}

bool NavMeshAgent::SetDestination(Vector3 target) {
    destination_ = target;
    NavMeshSurface* surface = Surface();
    if (!surface) return false;
    if (!surface->CalculatePath(transform.Position() - Vector3{0, baseOffset, 0}, target, path_)) {
        Log::Error("NavMeshAgent on \"" + gameObject.Path() + "\": no path to the destination");
        path_.cornerCount = 0;
        return false;
    }
    next_ = 1;
    return true;
}

// velocity_ is left alone, so Update brakes the agent at its normal acceleration instead of
// halting it dead.
void NavMeshAgent::ResetPath() {
    path_.cornerCount = 0;
    next_ = 1;
}

bool NavMeshAgent::Warp(Vector3 position) {
    NavMeshSurface* surface = Surface();
    Vector3 onMesh;
    if (!surface || !surface->SamplePosition(position, 4, onMesh)) return false;
    transform.SetPosition(onMesh + Vector3{0, baseOffset, 0});
    velocity_ = {0, 0, 0};
    ResetPath();
    return true;
}

float NavMeshAgent::RemainingDistance() const {
    if (!HasPath()) return 0;
    const Vector3 at = Flat(transform.Position());
    float total = 0;
    Vector3 from = at;
    // Sums from the agent through the corners still ahead: at the origin with (3,0,0) and (3,0,4)
    // to go, that is 3 + 4 = 7.
    for (int i = next_; i < path_.cornerCount; ++i) {
        const Vector3 c = Flat(path_.corners[static_cast<std::size_t>(i)]);
        total += Distance(from, c);
        from = c;
    }
    return total;
}

bool NavMeshAgent::HasArrived() const {
    return HasPath() && RemainingDistance() <= stoppingDistance + kArriveSlack;
}

void NavMeshAgent::Update() {
    const float dt = Time::DeltaTime();
    if (dt <= 0) return;
    const Vector3 position = transform.Position();

    // Corners already reached fall behind.
    while (HasPath() && next_ < path_.cornerCount - 1 &&
           Distance(Flat(position), Flat(path_.corners[static_cast<std::size_t>(next_)])) < kCornerReach)
        ++next_;

    // Stays zero without a path or while isStopped, so the easing below doubles as the brake.
    Vector3 wanted{0, 0, 0};
    if (HasPath() && !isStopped) {
        const float remaining = RemainingDistance();
        float target = speed;
        // Braking uses v = sqrt(2as), the highest speed that can still be shed in the distance
        // left. At acceleration 8, 0.25 m allows 2 m/s, while 1 m allows 4 and is capped by the
        // default speed of 3.5.
        if (remaining <= stoppingDistance) target = 0;
        else if (autoBraking) target = std::min(speed, std::sqrt(2 * acceleration * (remaining - stoppingDistance)));
        Vector3 toCorner = Flat(path_.corners[static_cast<std::size_t>(next_)] - position);
        const float d = Length(toCorner);
        if (d > 1e-4f) {
            // Never step past the corner in one frame.
            target = std::min(target, d / dt);
            wanted = toCorner / d * target;
        }
    }
    // Speed changes by at most acceleration * dt: 8 m/s² over 0.02 s gives 0.16 m/s per frame.
    velocity_ = MoveTowards(velocity_, wanted, acceleration * dt);
    if (SqrLength(velocity_) < 1e-10f) {
        velocity_ = {0, 0, 0};
        return;
    }

    // With updatePosition off, velocity_ is still worked out for callers to read, but the object
    // stays put.
    if (updatePosition) {
        NavMeshSurface* surface = Surface();
        if (!surface) return;
        const Vector3 feet = position - Vector3{0, baseOffset, 0};
        Vector3 moved;
        if (surface->MoveAlongSurface(feet, feet + velocity_ * dt, moved)) {
            // What a wall took away is lost speed, as a real body would feel it.
            velocity_ = Flat(moved - feet) / dt;
            transform.SetPosition(moved + Vector3{0, baseOffset, 0});
        }
    }
    // Below 0.1 m/s (0.01 squared) the heading is too unsteady to follow, so the agent keeps its
    // facing.
    if (updateRotation && SqrLength(Flat(velocity_)) > 0.01f) {
        const Quaternion look = LookRotation(Normalized(Flat(velocity_)), {0, 1, 0});
        transform.SetRotation(RotateTowards(transform.Rotation(), look, angularSpeed * dt));
    }
}

void NavMeshAgent::Reflect(TypeBuilder<NavMeshAgent>& t) {
    t.Field("speed", &NavMeshAgent::speed)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed)
        .Field("acceleration", &NavMeshAgent::acceleration)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .Field("autoBraking", &NavMeshAgent::autoBraking)
        .Field("baseOffset", &NavMeshAgent::baseOffset)
        .Field("updatePosition", &NavMeshAgent::updatePosition)
        .Field("updateRotation", &NavMeshAgent::updateRotation)
        .Field("isStopped", &NavMeshAgent::isStopped)
        .Setter<Vector3>("SetDestination", [](NavMeshAgent& a, Vector3 p) { a.SetDestination(p); })
        .Action("ResetPath", [](NavMeshAgent& a) { a.ResetPath(); })
        .Setter<Vector3>("Warp", [](NavMeshAgent& a, Vector3 p) { a.Warp(p); });
}

} // namespace engine
