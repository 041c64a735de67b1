/*
 * Serves the static Physics and LayerMask calls by forwarding them to whichever world is current
 * at the time of the call. Queries first settle whether triggers count, then leave the search to
 * the world's Impl; with no current world they find nothing. Layer names, the layer ignore matrix
 * and the trigger default are kept in the global settings, apart from any one world. Ignored
 * collider pairs belong to the world both colliders are registered in, which need not be the
 * current one.
 */
#include "platform/engine/physics/physics.h"

#include <fmt/format.h>

#include "platform/engine/log/log.h"
#include "platform/engine/physics/world_impl.h"

namespace engine {

using namespace physics_detail;

namespace {

// The global setting is read at each query, so changing it affects the next UseGlobal call. An
// explicit Ignore or Collide overrides it.
bool HitTriggers(QueryTriggerInteraction q) {
    switch (q) {
    case QueryTriggerInteraction::Ignore:
        return false;
    case QueryTriggerInteraction::Collide:
        return true;
    case QueryTriggerInteraction::UseGlobal:
        break;
    }
    return GlobalSettings().queriesHitTriggers;
}

// The pointer is looked up anew for each call, because the current world can change or be absent
// between calls.
PhysicsWorld::Impl* CurrentImpl() {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? &w->GetImpl() : nullptr;
}

bool ValidLayer(int layer) {
    return layer >= 0 && layer < 32;
}

} // namespace

// --- Layers --------------------------------------------------------------------------------------

int LayerMask::NameToLayer(std::string_view name) {
    // An empty name would otherwise match the first layer that has been left unnamed.
    if (name.empty()) return -1;
    const auto& names = GlobalSettings().layerNames;
    for (int i = 0; i < 32; ++i)
        if (names[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    return ValidLayer(layer) ? GlobalSettings().layerNames[static_cast<std::size_t>(layer)] : std::string();
}

// Names that match no layer are skipped without a message. Layers 2 and 5 give 4 + 32 = 36. The
// bits are gathered unsigned, so layer 31 can be set without shifting into a sign bit.
int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (std::string_view n : names) {
        int layer = NameToLayer(n);
        if (layer >= 0) mask |= 1u << layer;
    }
    return static_cast<int>(mask);
}

void Physics::SetLayerNames(std::array<std::string, 32> names) {
    GlobalSettings().layerNames = std::move(names);
}

// --- Queries -------------------------------------------------------------------------------------

std::optional<RaycastHit> Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                           int layerMask, QueryTriggerInteraction triggers) {
    auto* impl = CurrentImpl();
    if (!impl) return std::nullopt;
    return impl->Raycast(origin, direction, maxDistance, layerMask, HitTriggers(triggers));
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> out;
    RaycastNonAlloc(origin, direction, out, maxDistance, layerMask, triggers);
    return out;
}

int Physics::RaycastNonAlloc(Vector3 origin, Vector3 direction, std::vector<RaycastHit>& results,
                             float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    // Clearing comes before the world check, so a call with no world returns 0 and leaves no hits
    // from an earlier query. The vector keeps its capacity, which lets a caller reuse one buffer.
    results.clear();
    if (auto* impl = CurrentImpl())
        impl->RaycastAll(origin, direction, maxDistance, layerMask, HitTriggers(triggers), results);
    return static_cast<int>(results.size());
}

std::optional<RaycastHit> Physics::Linecast(Vector3 start, Vector3 end, int layerMask,
                                            QueryTriggerInteraction triggers) {
    Vector3 delta = end - start;
    float length = Length(delta);
    // Coinciding points leave no direction to cast along, so the result is empty even if they lie
    // inside a collider.
    if (length <= 0) return std::nullopt;
    return Raycast(start, delta, length, layerMask, triggers);
}

std::optional<RaycastHit> Physics::SphereCast(Vector3 origin, float radius, Vector3 direction,
                                              float maxDistance, int layerMask,
                                              QueryTriggerInteraction triggers) {
    auto* impl = CurrentImpl();
    if (!impl) return std::nullopt;
    return impl->SphereCast(origin, radius, direction, maxDistance, layerMask, HitTriggers(triggers));
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    OverlapSphereNonAlloc(center, radius, out, layerMask, triggers);
    return out;
}

int Physics::OverlapSphereNonAlloc(Vector3 center, float radius, std::vector<Collider*>& results,
                                   int layerMask, QueryTriggerInteraction triggers) {
    // As in RaycastNonAlloc, old results go even when there is no world to search.
    results.clear();
    if (auto* impl = CurrentImpl())
        impl->OverlapSphere(center, radius, layerMask, HitTriggers(triggers), results);
    return static_cast<int>(results.size());
}

bool Physics::CheckSphere(Vector3 center, float radius, int layerMask, QueryTriggerInteraction triggers) {
    auto* impl = CurrentImpl();
    if (!impl) return false;
    thread_local std::vector<Collider*> found;
    impl->OverlapSphere(center, radius, layerMask, HitTriggers(triggers), found);
    return !found.empty();
}

// --- Collision filtering -------------------------------------------------------------------------

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    // Layers are used both as row indices and as shift counts into 32-bit masks, so anything
    // outside 0 to 31 is refused before the matrix is touched.
    if (!ValidLayer(layer1) || !ValidLayer(layer2)) {
        Log::Error(fmt::format("IgnoreLayerCollision: layers must be between 0 and 31 (got {} and {})",
                               layer1, layer2));
        return;
    }
    auto& rows = GlobalSettings().ignoredLayers;
    // Repeating the present setting ends here and spares the refiltering of every collider on the
    // two layers.
    if (GetIgnoreLayerCollision(layer1, layer2) == ignore) return;
    // The matrix is kept symmetric by writing both rows. Ignoring layers 3 and 5 sets bit 5 in row
    // 3 and bit 3 in row 5; when both layers are the same, the second write changes nothing.
    auto set = [&](int a, int b) {
        if (ignore)
            rows[static_cast<std::size_t>(a)] |= 1u << b;
        else
            rows[static_cast<std::size_t>(a)] &= ~(1u << b);
    };
    set(layer1, layer2);
    set(layer2, layer1);
    // Pairs already found were filtered under the old matrix: rebuild what sits on either layer.
    if (auto* impl = CurrentImpl())
        for (ColliderRec* rec : impl->colliders)
            if (rec->layer == layer1 || rec->layer == layer2) impl->Refilter(rec);
}

// An invalid layer reads as not ignored, and unlike the setter this logs nothing.
bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    if (!ValidLayer(layer1) || !ValidLayer(layer2)) return false;
    return GlobalSettings().LayersIgnored(layer1, layer2);
}

void Physics::IgnoreCollision(const Collider& a, const Collider& b, bool ignore) {
    auto& la = Access::Link(const_cast<Collider&>(a));
    auto& lb = Access::Link(const_cast<Collider&>(b));
    // A non-null world that equals the other's proves both are registered. The slots used below
    // are indices into one world's table, so they mean nothing across two worlds.
    if (!la.world || la.world != lb.world) {
        Log::Warning("IgnoreCollision: both colliders must be enabled, active and in the same physics world");
        return;
    }
    auto& impl = la.world->GetImpl();
    impl.SetPairIgnored(impl.colliderSlots[la.slot].get(), impl.colliderSlots[lb.slot].get(), ignore);
}

// The pair is looked up by creation ids in a's world. If a is not registered the answer is false,
// whatever was set for the pair before.
bool Physics::GetIgnoreCollision(const Collider& a, const Collider& b) {
    auto& la = Access::Link(const_cast<Collider&>(a));
    if (!la.world) return false;
    return la.world->GetImpl().PairIgnored(a.CreationId(), b.CreationId());
}

// --- Settings ------------------------------------------------------------------------------------

Vector3 Physics::Gravity() {
    PhysicsWorld* w = PhysicsWorld::Current();
    // The default answers only while no world is current; otherwise the world's own value counts.
    return w ? w->Gravity() : GlobalSettings().defaultGravity;
}

// With a current world only that world changes and the default stays as it was. Without one, the
// new value goes into the default.
void Physics::SetGravity(Vector3 gravity) {
    if (PhysicsWorld* w = PhysicsWorld::Current())
        w->SetGravity(gravity);
    else
        GlobalSettings().defaultGravity = gravity;
}

bool Physics::QueriesHitTriggers() {
    return GlobalSettings().queriesHitTriggers;
}
void Physics::SetQueriesHitTriggers(bool hit) {
    GlobalSettings().queriesHitTriggers = hit;
}

// Does nothing when no world is current.
void Physics::SyncTransforms() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->SyncTransforms();
}

} // namespace engine
