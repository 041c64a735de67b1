#pragma once
// Physics: queries and settings on the current engine's PhysicsWorld, plus layer names and masks.
//
// Queries are exact for boxes, spheres and capsules (analytic tests, not Bullet's margins). They see the
// world as the last physics step left it, plus colliders added or removed since; placements changed by
// code since then count after the next step or a SyncTransforms(). A ray that starts inside a shape hits
// it at distance 0 with the normal against the ray. Without a world every query finds nothing.

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math/math.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics_world.h"
#include "platform/engine/physics/rigidbody.h"

namespace engine {

/// Whether a query reports triggers; UseGlobal follows Physics::QueriesHitTriggers().
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

struct RaycastHit {
    Vector3 point{0, 0, 0};
    /// The surface normal at the point (against the ray when it started inside).
    Vector3 normal{0, 0, 0};
    float distance = 0;
    Collider* collider = nullptr;
    /// The collider's body, nullptr when static.
    Rigidbody* rigidbody = nullptr;
    /// The body's placement when there is a body, else the collider's.
    Transform* transform = nullptr;
};

/// Layer names (set by the project) and masks built from them.
class LayerMask {
public:
    /// The layer with this name, or -1.
    static int NameToLayer(std::string_view name);
    /// "" for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    /// The bits of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
};

class Physics {
public:
    static constexpr int kIgnoreRaycastLayer = 2;
    /// Every layer but "Ignore Raycast".
    static constexpr int DefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
    static constexpr int AllLayers = ~0;

    /// The closest hit along the ray (direction need not be unit length).
    static std::optional<RaycastHit>
    Raycast(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
            int layerMask = DefaultRaycastLayers,
            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Every hit, nearest first (equal distances by collider creation order).
    static std::vector<RaycastHit>
    RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
               int layerMask = DefaultRaycastLayers,
               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// RaycastAll into a caller's vector (its capacity is reused); returns the count.
    static int RaycastNonAlloc(Vector3 origin, Vector3 direction, std::vector<RaycastHit>& results,
                               float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// The closest hit on the segment from start to end.
    static std::optional<RaycastHit>
    Linecast(Vector3 start, Vector3 end, int layerMask = DefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// The closest shape a sphere moving along the ray touches; point is where it touches. A shape the
    /// sphere overlaps at the start is hit at distance 0.
    static std::optional<RaycastHit>
    SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance = Infinity,
               int layerMask = DefaultRaycastLayers,
               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Colliders touching or inside the sphere, by creation order.
    static std::vector<Collider*>
    OverlapSphere(Vector3 center, float radius, int layerMask = AllLayers,
                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// OverlapSphere into a caller's vector (its capacity is reused); returns the count.
    static int OverlapSphereNonAlloc(Vector3 center, float radius, std::vector<Collider*>& results,
                                     int layerMask = AllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(Vector3 center, float radius, int layerMask = DefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    /// Layer-pair collision matrix (process-wide, symmetric); contacts of ignored pairs end normally.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    /// Two colliders that do not collide or trigger each other (in their world). Bullet filters whole
    /// bodies: for a collider that shares its body with other solid colliders, the layer matrix and these
    /// pairs drop the callbacks but cannot keep that one part from pushing. Ends when either leaves.
    static void IgnoreCollision(const Collider& a, const Collider& b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider& a, const Collider& b);

    /// The current world's gravity; (0, -9.81, 0) by default.
    static Vector3 Gravity();
    static void SetGravity(Vector3 gravity);
    /// Whether queries with UseGlobal report triggers (true by default).
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);
    /// Applies placements changed by code now, for queries before the next step.
    static void SyncTransforms();

    /// The project's 32 layer names; until set, the built-in ones (0 Default, 1 TransparentFX,
    /// 2 Ignore Raycast, 4 Water, 5 UI).
    static void SetLayerNames(std::array<std::string, 32> names);
};

} // namespace engine
