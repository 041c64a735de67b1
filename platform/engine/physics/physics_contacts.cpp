#include "platform/engine/physics/world_impl.h"
// PhysicsWorld's contact and trigger events after each step: the touching pairs gathered from Bullet, the
// difference to the last step's pairs, and the delivery to both sides.
//
// Sections: gathering pairs; the difference (enter, stay, exit); delivery.

#include <algorithm>

#include "platform/engine/core/game_object.h"

namespace engine {

using namespace physics_detail;

namespace {

// How far apart the shapes of a touching pair may drift before it ends (m).
constexpr float kKeepDistance = 0.01f;

const PairKey& KeyOf(const PairKey& k) {
    return k;
}
const PairKey& KeyOf(const PhysicsWorld::Impl::Pair& p) {
    return p.key;
}

bool IsTriggerKind(ObjectKind k) {
    return k == ObjectKind::StaticTrigger || k == ObjectKind::BodyTrigger;
}

} // namespace

// --- Contacts and delivery -----------------------------------------------------------------------

void PhysicsWorld::Impl::GatherPairs() {
    entries.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        if (count == 0) continue;
        const ObjectTag* ta = TagOf(m->getBody0());
        const ObjectTag* tb = TagOf(m->getBody1());
        if (!ta || !tb) continue;
        const bool trigger = IsTriggerKind(ta->kind) || IsTriggerKind(tb->kind);
        const PairKind kind = trigger ? PairKind::Trigger : PairKind::Contact;
        const std::size_t firstOfManifold = entries.size();
        for (int j = 0; j < count; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            // Points linger up to the breaking distance. A pair begins when one overlaps and holds while
            // one stays within kKeepDistance: a rolling ball's points hover around 0.
            const float distance = pt.getDistance();
            if (distance > kKeepDistance) continue;
            ColliderRec* ca = ColliderOf(*ta, pt.m_index0);
            ColliderRec* cb = ColliderOf(*tb, pt.m_index1);
            if (!ca || !cb || !ca->collider || !cb->collider || ca->parked || cb->parked) continue;
            const bool aLo = ca->id < cb->id;
            const PairKey key{kind, aLo ? ca->id : cb->id, aLo ? cb->id : ca->id};
            auto same = std::find_if(entries.begin() + static_cast<std::ptrdiff_t>(firstOfManifold),
                                     entries.end(), [&](const Entry& e) { return e.key == key; });
            if (same != entries.end()) {
                same->firm |= distance <= 0;
                continue;
            }
            if (!CollidersMayPair(ca, cb)) continue;
            entries.push_back({key, aLo ? ca : cb, aLo ? cb : ca, m,
                               static_cast<std::uint32_t>(entries.size()), aLo, distance <= 0});
        }
        // A trigger's old points would otherwise hold its overlap for several more steps.
        if (trigger) m->clearManifold();
    }
    // Not stable_sort: it allocates on every call. The sequence keeps the manifolds' order instead.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.key != b.key ? a.key < b.key : a.seq < b.seq; });
    pairs.clear();
    contactPairCount = triggerPairCount = 0;
    for (std::uint32_t i = 0; i < entries.size();) {
        std::uint32_t end = i;
        bool firm = false;
        for (; end < entries.size() && entries[end].key == entries[i].key; ++end)
            firm |= entries[end].firm;
        // Near but not overlapping only holds a pair that was already touching.
        if (firm || std::binary_search(prevPairs.begin(), prevPairs.end(), entries[i].key,
                                       [](const auto& a, const auto& b) { return KeyOf(a) < KeyOf(b); })) {
            pairs.push_back({entries[i].key, entries[i].lo->handle, entries[i].hi->handle, i, end - i});
            ++(entries[i].key.kind == PairKind::Contact ? contactPairCount : triggerPairCount);
        }
        i = end;
    }
}

void PhysicsWorld::Impl::Diff() {
    events.clear();
    eventPoints.clear();
    auto before = [](const ColliderRec* rec) { return rec->body ? rec->body->velocityBefore : Vector3(0); };
    auto earlier = [](const ColliderRec* rec) { return rec->body ? rec->body->velocityEarlier : Vector3(0); };
    auto begin = [&](const Pair& p) {
        Event e{p.key.kind, true, p.lo, p.hi};
        const Entry& first = entries[p.firstEntry];
        // Bullet's contacts act a little before the shapes meet, and may already have slowed them in
        // the step before: the impact speed is the faster of the last two steps.
        Vector3 now = before(first.hi) - before(first.lo);
        Vector3 then = earlier(first.hi) - earlier(first.lo);
        e.relativeVelocity = SqrLength(then) > SqrLength(now) ? then : now;
        if (p.key.kind == PairKind::Contact) {
            // The points now: the manifolds may be gone by the time a callback runs.
            e.firstPoint = static_cast<std::uint32_t>(eventPoints.size());
            const btPersistentManifold* last = nullptr;
            for (std::uint32_t k = p.firstEntry; k < p.firstEntry + p.entryCount; ++k) {
                const Entry& en = entries[k];
                if (en.manifold == last) continue;
                last = en.manifold;
                const ObjectTag* ta = TagOf(en.manifold->getBody0());
                const ObjectTag* tb = TagOf(en.manifold->getBody1());
                for (int j = 0; j < en.manifold->getNumContacts(); ++j) {
                    const btManifoldPoint& pt = en.manifold->getContactPoint(j);
                    if (pt.getDistance() > 0) continue;
                    ColliderRec* ca = ColliderOf(*ta, pt.m_index0);
                    ColliderRec* cb = ColliderOf(*tb, pt.m_index1);
                    ColliderRec* lo = en.loIsBody0 ? ca : cb;
                    ColliderRec* hi = en.loIsBody0 ? cb : ca;
                    if (lo != en.lo || hi != en.hi) continue;
                    // Bullet's normal points from body1 to body0.
                    Vector3 n = ToVec(pt.m_normalWorldOnB);
                    eventPoints.push_back(
                        {ToVec((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f),
                         en.loIsBody0 ? n : -n, pt.getDistance()});
                }
            }
            e.pointCount = static_cast<std::uint32_t>(eventPoints.size()) - e.firstPoint;
        }
        events.push_back(e);
    };
    std::size_t i = 0, j = 0;
    while (i < pairs.size() || j < prevPairs.size()) {
        if (j == prevPairs.size() || (i < pairs.size() && pairs[i].key < prevPairs[j].key)) {
            begin(pairs[i++]);
        } else if (i == pairs.size() || prevPairs[j].key < pairs[i].key) {
            const Pair& p = prevPairs[j++];
            Event e{p.key.kind, false, p.lo, p.hi};
            ColliderRec* lo = Resolve(p.lo);
            ColliderRec* hi = Resolve(p.hi);
            if (lo && hi) e.relativeVelocity = before(hi) - before(lo);
            events.push_back(e);
        } else {
            ++i;
            ++j;
        }
    }
    prevPairs.swap(pairs);
    // Exits before enters, triggers before collisions; pair order within each.
    for (std::uint32_t k = 0; k < events.size(); ++k)
        events[k].seq = k;
    std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        if (a.begin != b.begin) return !a.begin;
        if (a.kind != b.kind) return a.kind < b.kind;
        return a.seq < b.seq;
    });
}

void PhysicsWorld::Impl::Deliver() {
    for (std::size_t i = 0; i < events.size(); ++i) {
        const Event e = events[i];
        DeliverSide(e, true);
        DeliverSide(e, false);
    }
}

void PhysicsWorld::Impl::DeliverSide(const Event& e, bool toLo) {
    const Handle selfHandle = toLo ? e.lo : e.hi;
    const Handle otherHandle = toLo ? e.hi : e.lo;
    ColliderRec* self = Resolve(selfHandle);
    ColliderRec* other = Resolve(otherHandle);
    if (!Valid(self) || !Valid(other)) return;
    // Components stay in memory until the end of the frame; records may go with any callback.
    Collider* selfCollider = self->collider;
    Collider* otherCollider = other->collider;
    GameObject* targets[2] = {&selfCollider->gameObject, nullptr};
    if (self->body && &self->body->rb->gameObject != targets[0]) targets[1] = &self->body->rb->gameObject;

    const bool contact = e.kind == PairKind::Contact;
    if (contact) {
        scratch.collider = otherCollider;
        scratch.gameObject = &otherCollider->gameObject;
        scratch.transform = &otherCollider->transform;
        scratch.rigidbody = other->body ? other->body->rb : nullptr;
        scratch.relativeVelocity = toLo ? e.relativeVelocity : -e.relativeVelocity;
        scratch.contacts.clear();
        for (std::uint32_t k = e.firstPoint; k < e.firstPoint + e.pointCount; ++k) {
            const EventPoint& p = eventPoints[k];
            scratch.contacts.push_back(
                {p.point, toLo ? p.normal : -p.normal, p.separation, selfCollider, otherCollider});
        }
    }
    const char* name = contact ? (e.begin ? "OnCollisionEnter" : "OnCollisionExit")
                               : (e.begin ? "OnTriggerEnter" : "OnTriggerExit");
    for (GameObject* g : targets) {
        if (!g || g->IsDestroyed() || !g->ActiveInHierarchy()) continue;
        const std::size_t count = g->Components().size();
        for (std::size_t k = 0; k < count; ++k) {
            // A callback may have taken either collider out: the pair then ends here, silently.
            if (!Valid(Resolve(selfHandle)) || !Valid(Resolve(otherHandle))) return;
            Component* c = g->Components()[k].get();
            if (!c->IsAlive()) continue;
            Engine::Contain(c, name, [&] {
                if (contact) {
                    if (e.begin)
                        c->OnCollisionEnter(scratch);
                    else
                        c->OnCollisionExit(scratch);
                } else {
                    if (e.begin)
                        c->OnTriggerEnter(*otherCollider);
                    else
                        c->OnTriggerExit(*otherCollider);
                }
            });
        }
    }
}

} // namespace engine
