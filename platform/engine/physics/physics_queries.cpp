// Queries: Bullet's broadphase trees walked by hand (nearest node first, pruned by the best hit so far),
// with the exact shape tests of geometry.h at the leaves. Bullet's own ray test stops short of boxes by
// its margins and misses a box the ray starts in; these do neither.

#include <algorithm>
#include <cmath>

#include "platform/engine/core/game_object.h"
#include "platform/engine/physics/world_impl.h"

namespace engine {

using namespace physics_detail;

namespace {

constexpr float kFarthest = 1e9f; // a finite end for endless rays, well past any level

// The ray in the form the box test wants: origin, inverse direction and sign for each axis. Floats
// are enough because the tree walk only discards nodes; the shape tests at the leaves get the
// original doubles.
struct RaySetup {
    btVector3 from;
    float inv[3];
    unsigned sign[3];
    float grow = 0; ///< node boxes grown by this much (sphere casts)

    RaySetup(const DVec3& o, const DVec3& d) : from(float(o.x), float(o.y), float(o.z)) {
        for (int a = 0; a < 3; ++a) {
            // A zero component gets a huge finite inverse: no inf * 0 along that axis.
            inv[a] = d[a] == 0 ? 1e30f : static_cast<float>(1.0 / d[a]);
            // 1 when the ray runs towards smaller values, so NodeRay knows which face it enters
            // by. A zero component, negative zero included, took the positive inverse and counts
            // as 0.
            sign[a] = inv[a] < 0;
        }
    }
};

// Narrows the stretch [0, limit] of the ray by the two faces of each axis and reports whether
// anything is left. A box from x = 4 to 6, seen from 0 along +x with limit 10, leaves 4 to 6 and
// entry 4; with limit 3 the stretch is empty and the node is skipped.
inline bool NodeRay(const btDbvtNode* n, const RaySetup& r, float limit, float& entry) {
    const btVector3& mi = n->volume.Mins();
    const btVector3& mx = n->volume.Maxs();
    float tmin = 0, tmax = limit;
    for (int a = 0; a < 3; ++a) {
        float lo = r.sign[a] ? mx[a] + r.grow : mi[a] - r.grow;
        float hi = r.sign[a] ? mi[a] - r.grow : mx[a] + r.grow;
        tmin = std::max(tmin, (lo - r.from[a]) * r.inv[a]);
        tmax = std::min(tmax, (hi - r.from[a]) * r.inv[a]);
    }
    // Stays 0 when the ray starts inside the box. It is written on a miss too, so callers look at
    // it only after a true result.
    entry = tmin;
    return tmin <= tmax;
}

using Stack = std::vector<std::pair<const btDbvtNode*, float>>;

// Nearest-first walk; limit may shrink as the leaf callback finds hits.
template <class Leaf>
void WalkRay(Stack& stack, const btDbvtNode* root, const RaySetup& r, const float& limit, Leaf&& leaf) {
    float t;
    // An empty tree has no root.
    if (!root || !NodeRay(root, r, limit, t)) return;
    stack.clear();
    stack.push_back({root, t});
    while (!stack.empty()) {
        auto [node, entry] = stack.back();
        stack.pop_back();
        // The limit may have shrunk since this node was pushed: one entered at 8 is dropped once a
        // hit at 5 has been found.
        if (entry > limit) continue;
        if (node->isleaf()) {
            leaf(node);
            continue;
        }
        float t0, t1;
        bool h0 = NodeRay(node->childs[0], r, limit, t0);
        bool h1 = NodeRay(node->childs[1], r, limit, t1);
        if (h0 && h1) {
            // The stack is last in, first out, so the farther child goes in first and the nearer
            // one is walked next. Early near hits are what make the pruning work.
            if (t0 <= t1) {
                stack.push_back({node->childs[1], t1});
                stack.push_back({node->childs[0], t0});
            } else {
                stack.push_back({node->childs[0], t0});
                stack.push_back({node->childs[1], t1});
            }
        } else if (h0) {
            stack.push_back({node->childs[0], t0});
        } else if (h1) {
            stack.push_back({node->childs[1], t1});
        }
    }
}

// Visits the leaves whose boxes lie within r of c. The order does not matter here, since no result
// can rule out another.
template <class Leaf>
void WalkSphere(Stack& stack, const btDbvtNode* root, const btVector3& c, float r, Leaf&& leaf) {
    if (!root) return;
    // A little more than r squared, so rounding cannot discard a box that is just touched; the
    // exact test at the leaf decides.
    float limit = r * r * 1.0001f + 1e-6f;
    auto touches = [&](const btDbvtNode* n) {
        const btVector3& mi = n->volume.Mins();
        const btVector3& mx = n->volume.Maxs();
        float d2 = 0;
        for (int a = 0; a < 3; ++a) {
            // Distance to the box along one axis, 0 between its faces. For faces at 2 and 5, a
            // centre at 1 gives 1 and a centre at 3 gives 0.
            float e = std::max({mi[a] - c[a], 0.0f, c[a] - mx[a]});
            d2 += e * e;
        }
        return d2 <= limit;
    };
    if (!touches(root)) return;
    stack.clear();
    stack.push_back({root, 0});
    while (!stack.empty()) {
        const btDbvtNode* node = stack.back().first;
        stack.pop_back();
        if (node->isleaf()) {
            leaf(node);
            continue;
        }
        for (const btDbvtNode* child : node->childs)
            if (touches(child)) stack.push_back({child, 0});
    }
}

// Calls f on each collider of a broadphase leaf that the filter accepts.
template <class F> void ForLeafColliders(const btDbvtNode* leaf, int layerMask, bool hitTriggers, F&& f) {
    // Bullet's broadphase keeps its proxy as the leaf's data, and the proxy's client object is the
    // collision object that carries our tag.
    auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
    const ObjectTag* tag = TagOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!tag) return;
    auto visit = [&](ColliderRec* rec) {
        Collider* c = rec->collider;
        if (!c || !c->IsAlive()) return; // destroyed this frame, not yet out of the world
        // Layer and trigger flag are read from the component, not from the record, so a change
        // counts for queries before the next sync. The unsigned shift keeps masks with the top bit
        // set, such as ~0, well defined.
        if (!((static_cast<unsigned>(layerMask) >> c->gameObject.Layer()) & 1u)) return;
        if (c->isTrigger && !hitTriggers) return;
        f(rec);
    };
    // Statics and triggers have a leaf to themselves. A body has one leaf for its solid colliders
    // together, so each of them is filtered on its own.
    if (tag->collider)
        visit(tag->collider);
    else
        for (ColliderRec* rec : tag->body->solids)
            visit(rec);
}

RaycastHit MakeHit(const ColliderRec* rec, const DVec3& point, const DVec3& normal, double distance) {
    RaycastHit h;
    h.point = Vector3(point);
    h.normal = Vector3(normal);
    h.distance = static_cast<float>(distance);
    h.collider = rec->collider;
    h.rigidbody = rec->body ? rec->body->rb : nullptr;
    h.transform = h.rigidbody ? &h.rigidbody->transform : &rec->collider->transform;
    return h;
}

// Normalises in double precision, so distances along the result are world units whatever length
// the caller passed. Zero, infinite and NaN directions return false; the negated comparison is
// what catches NaN.
bool Direction(Vector3 direction, DVec3& d) {
    d = DVec3(direction.x, direction.y, direction.z);
    double l = glm::length(d);
    if (!(l > 0) || !std::isfinite(l)) return false;
    d /= l;
    return true;
}

// Rounds a distance outwards for the float tree walk: 100 becomes about 100.002. Without the
// margin a node holding an equally near hit could be cut off before the tie is decided.
float Slack(double t) {
    return static_cast<float>(t * (1 + 1e-5)) + 1e-3f;
}

/// The closest hit so far. Equal distances go to the older collider, so the answer does not depend on
/// the order the tree is walked in.
struct Closest {
    explicit Closest(double range) : best(range), limit(static_cast<float>(range)) {}
    void Offer(const ColliderRec* candidate, const ShapeHit& h) {
        // The first candidate is taken as it comes, since the shape test already kept it within
        // range.
        if (rec && (h.distance > best || (h.distance == best && candidate->id > rec->id))) return;
        best = h.distance;
        hit = h;
        rec = candidate;
        limit = Slack(best);
    }
    double best;
    float limit; ///< how far the tree walk still needs to look
    const ColliderRec* rec = nullptr;
    ShapeHit hit;
};

} // namespace

std::optional<RaycastHit> PhysicsWorld::Impl::Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                                      int layerMask, bool hitTriggers) {
    // Brings colliders added or removed since the last step into the trees. Moved placements are
    // not polled here.
    ApplyStructure();
    DVec3 o(origin.x, origin.y, origin.z), d;
    // The negated comparison turns away NaN as well as negative distances.
    if (!Direction(direction, d) || !(maxDistance >= 0)) return std::nullopt;
    Closest closest(std::min<double>(maxDistance, kFarthest));
    RaySetup ray(o, d);
    auto leaf = [&](const btDbvtNode* node) {
        ForLeafColliders(node, layerMask, hitTriggers, [&](ColliderRec* rec) {
            ShapeHit h;
            // The best distance so far is also the range of the exact test, so farther shapes fail
            // early.
            if (RayTest(ShapeOf(rec), o, d, closest.best, h)) closest.Offer(rec, h);
        });
    };
    // The broadphase keeps two trees. The limit carries over from the first to the second, so a
    // near hit in one prunes the other.
    for (const btDbvt& tree : broadphase.m_sets)
        WalkRay(stack, tree.m_root, ray, closest.limit, leaf);
    if (!closest.rec) return std::nullopt;
    return MakeHit(closest.rec, o + d * closest.hit.distance, closest.hit.normal, closest.hit.distance);
}

void PhysicsWorld::Impl::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                    bool hitTriggers, std::vector<RaycastHit>& out) {
    out.clear();
    ApplyStructure();
    DVec3 o(origin.x, origin.y, origin.z), d;
    if (!Direction(direction, d) || !(maxDistance >= 0)) return;
    double range = std::min<double>(maxDistance, kFarthest);
    // Fixed for the whole walk: every hit is wanted, so none may prune the rest.
    const float limit = Slack(range);
    RaySetup ray(o, d);
    auto leaf = [&](const btDbvtNode* node) {
        ForLeafColliders(node, layerMask, hitTriggers, [&](ColliderRec* rec) {
            ShapeHit h;
            if (RayTest(ShapeOf(rec), o, d, range, h))
                out.push_back(MakeHit(rec, o + d * h.distance, h.normal, h.distance));
        });
    };
    for (const btDbvt& tree : broadphase.m_sets)
        WalkRay(stack, tree.m_root, ray, limit, leaf);
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider->CreationId() < b.collider->CreationId();
    });
}

std::optional<RaycastHit> PhysicsWorld::Impl::SphereCast(Vector3 origin, float radius, Vector3 direction,
                                                         float maxDistance, int layerMask, bool hitTriggers) {
    ApplyStructure();
    DVec3 o(origin.x, origin.y, origin.z), d;
    if (!Direction(direction, d) || !(maxDistance >= 0) || !(radius >= 0)) return std::nullopt;
    Closest closest(std::min<double>(maxDistance, kFarthest));
    RaySetup ray(o, d);
    // Growing the node boxes by the radius turns the moving sphere into a plain ray. Box corners
    // become too generous, which costs an extra exact test but no wrong hit.
    ray.grow = radius * 1.0001f + 1e-4f;
    auto leaf = [&](const btDbvtNode* node) {
        ForLeafColliders(node, layerMask, hitTriggers, [&](ColliderRec* rec) {
            ShapeHit h;
            if (SphereCastTest(ShapeOf(rec), o, d, radius, closest.best, h)) closest.Offer(rec, h);
        });
    };
    for (const btDbvt& tree : broadphase.m_sets)
        WalkRay(stack, tree.m_root, ray, closest.limit, leaf);
    if (!closest.rec) return std::nullopt;
    const ColliderRec* bestRec = closest.rec;
    const ShapeHit& bestHit = closest.hit;
    DVec3 center = o + d * bestHit.distance;
    // The sphere's centre at impact, moved one radius against the normal. With radius 0.5 and a
    // wall at x = 5, the centre stops at 4.5, the normal is -x and the point comes out at 5.
    DVec3 point = center - bestHit.normal * static_cast<double>(radius);
    // An overlap at the start has no moment of first touch, so the formula above does not apply
    // and the nearest point of the shape is used. Its placement is current because the leaf test
    // went through ShapeOf.
    if (bestHit.distance == 0) {
        Vector3 p = ClosestPoint(bestRec->shape, origin);
        point = DVec3(p.x, p.y, p.z);
    }
    return MakeHit(bestRec, point, bestHit.normal, bestHit.distance);
}

void PhysicsWorld::Impl::OverlapSphere(Vector3 center, float radius, int layerMask, bool hitTriggers,
                                       std::vector<Collider*>& out) {
    out.clear();
    ApplyStructure();
    if (!(radius >= 0)) return;
    DVec3 c(center.x, center.y, center.z);
    auto leaf = [&](const btDbvtNode* node) {
        ForLeafColliders(node, layerMask, hitTriggers, [&](ColliderRec* rec) {
            if (SphereOverlap(ShapeOf(rec), c, radius)) out.push_back(rec->collider);
        });
    };
    for (const btDbvt& tree : broadphase.m_sets)
        WalkSphere(stack, tree.m_root, ToBt(center), radius, leaf);
    // The walk order depends on how the tree happens to be balanced; sorting makes the result
    // repeatable.
    std::sort(out.begin(), out.end(),
              [](const Collider* a, const Collider* b) { return a->CreationId() < b->CreationId(); });
}

} // namespace engine
