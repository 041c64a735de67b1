/*
 * Turns physics contacts and elapsed time into scene events and small changes to objects. The
 * trigger and collision components check a contact's tag and layer, remember the accepted collider
 * in `other`, and clear it on exit so that another can be taken. Delayed events run one coroutine
 * per entry, while the single-purpose components schedule a method by name or act directly in
 * their callback.
 */
#include "game/mission/scene_triggers.h"

#include <algorithm>
#include <cstdint>

#include "platform/engine/core/engine.h"
#include "platform/engine/log/log.h"

namespace Kv::Utils {

namespace {
bool HasTag(const engine::List<std::string>& tags, const engine::GameObject& g) {
    return std::find(tags.begin(), tags.end(), g.Tag()) != tags.end();
}
} // namespace

bool IsInLayerMask(const engine::GameObject& obj, int mask) {
    // Masking with 31 keeps the shift within the 32 bits. Layer 8 gives 256, so a mask of 768
    // (layers 8 and 9) accepts it, while layer 10 gives 1024 and is refused.
    const std::uint32_t bit = 1u << (static_cast<std::uint32_t>(obj.Layer()) & 31u);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(mask) & bit) > 0;
}

// --- Kv_SimpleTrigger ---

bool Kv_SimpleTrigger::Passes(const engine::GameObject& g) const {
    return HasTag(tagsToDetect, g) && IsInLayerMask(g, layerToDetect);
}

void Kv_SimpleTrigger::Start() {
    inCollision = false;
    // The volume must be a trigger for the enter and exit callbacks to arrive, whatever the scene
    // file says.
    GetComponent<engine::BoxCollider>()->isTrigger = true;
}

void Kv_SimpleTrigger::OnTriggerEnter(engine::Collider& c) {
    // With the filter on, a second matching collider is ignored while `other` is held. With it
    // off, each entry raises the event and replaces `other`.
    if (useFilter && (!Passes(c.gameObject) || other)) return;
    inCollision = true;
    other = &c;
    onTriggerEnter.Invoke(engine::Ref<engine::Collider>(&c));
}

void Kv_SimpleTrigger::OnTriggerExit(engine::Collider& c) {
    // Occupancy is compared by game object, so another collider on the same object can end it. If
    // the occupant was destroyed, `other` is empty and a matching exit is still accepted.
    if (useFilter && (!Passes(c.gameObject) || (other && &other->gameObject != &c.gameObject))) return;
    inCollision = false;
    onTriggerExit.Invoke(engine::Ref<engine::Collider>(&c));
    // Cleared after the event, so listeners can still read who left.
    other.Reset();
}

void Kv_SimpleTrigger::Reflect(engine::TypeBuilder<Kv_SimpleTrigger>& t) {
    t.Field("useFilter", &Kv_SimpleTrigger::useFilter)
        .Field("tagsToDetect", &Kv_SimpleTrigger::tagsToDetect)
        .Field("layerToDetect", &Kv_SimpleTrigger::layerToDetect)
        .Field("onTriggerEnter", &Kv_SimpleTrigger::onTriggerEnter)
        .Field("onTriggerExit", &Kv_SimpleTrigger::onTriggerExit)
        .Field("inCollision", &Kv_SimpleTrigger::inCollision)
        .Field("triggerStay", &Kv_SimpleTrigger::triggerStay)
        .Field("other", &Kv_SimpleTrigger::other);
}

// --- Kv_SimpleCollision ---

bool Kv_SimpleCollision::Passes(const engine::GameObject& g) const {
    return HasTag(tagsToDetect, g) && IsInLayerMask(g, layerToDetect);
}

void Kv_SimpleCollision::Start() {
    inCollision = false;
    GetComponent<engine::BoxCollider>()->isTrigger = false;
}

void Kv_SimpleCollision::OnCollisionEnter(const engine::Collision& k) {
    if (Debug) engine::Log::Info(k.gameObject->Name() + " Collision Enter");
    if (!useFilter || (Passes(*k.gameObject) && !other)) {
        inCollision = true;
        other = k.collider;
        // Separations spend points too. Starting from 3, an accepted contact leaves 2, its
        // separation 1 and the next contact 0, which raises onCollisionEnter.
        --HitPoints;
    }
    if (HitPoints <= 0 && !onCollisionEnter.Empty()) onCollisionEnter.Invoke(k);
}

void Kv_SimpleCollision::OnCollisionExit(const engine::Collision& k) {
    if (Debug) engine::Log::Info(k.gameObject->Name() + " Collision Exit");
    if (!useFilter || (Passes(*k.gameObject) && (!other || &other->gameObject == k.gameObject))) {
        inCollision = false;
        other.Reset();
        --HitPoints;
    }
    if (HitPoints <= 0 && !onCollisionExit.Empty()) onCollisionExit.Invoke(k);
}

void Kv_SimpleCollision::Reflect(engine::TypeBuilder<Kv_SimpleCollision>& t) {
    t.Field("useFilter", &Kv_SimpleCollision::useFilter)
        .Field("tagsToDetect", &Kv_SimpleCollision::tagsToDetect)
        .Field("layerToDetect", &Kv_SimpleCollision::layerToDetect)
        .Field("onCollisionEnter", &Kv_SimpleCollision::onCollisionEnter)
        .Field("onCollisionExit", &Kv_SimpleCollision::onCollisionExit)
        .Field("inCollision", &Kv_SimpleCollision::inCollision)
        .Field("triggerStay", &Kv_SimpleCollision::triggerStay)
        .Field("other", &Kv_SimpleCollision::other)
        .Field("HitPoints", &Kv_SimpleCollision::HitPoints)
        .Field("Debug", &Kv_SimpleCollision::Debug);
}

} // namespace Kv::Utils

namespace Kv {

void Kv_EventWithDelayObject::Reflect(engine::TypeBuilder<Kv_EventWithDelayObject>& t) {
    t.Field("delay", &Kv_EventWithDelayObject::delay).Field("onDoEvent", &Kv_EventWithDelayObject::onDoEvent);
}

void Kv_EventWithDelay::DoEvents() {
    // The delays run side by side: entries of 1 and 3 seconds fire at 1 and 3, not at 1 and 4.
    for (int i = 0; i < events.Length(); ++i) StartCoroutine(Delayed(i));
}

void Kv_EventWithDelay::DoEvent(int index) {
    // A negative index is the caller's fault: the list reports it as one error line.
    if (!events.empty() && index < events.Length()) {
        (void)events[index];
        StartCoroutine(Delayed(index));
    }
}

// The entry is looked up again after the wait, so the event raised is whatever stands at that
// index by then.
engine::Routine Kv_EventWithDelay::Delayed(int index) {
    co_await engine::WaitForSeconds{events[index].delay};
    events[index].onDoEvent.Invoke();
}

void Kv_EventWithDelay::Reflect(engine::TypeBuilder<Kv_EventWithDelay>& t) {
    t.Field("events", &Kv_EventWithDelay::events)
        .Method("DoEvents", &Kv_EventWithDelay::DoEvents)
        .Method("DoEvent", &Kv_EventWithDelay::DoEvent);
}

} // namespace Kv

// --- Single-purpose components ---

void LevelEventInvoke::Start() { InvokeLevelEvent(); }

// The string must match the name given to Method in Reflect, so rename both together.
void LevelEventInvoke::InvokeLevelEvent() { Invoke("timedely", 3); }

void LevelEventInvoke::timedely() { levelevent->SetActive(true); }

void LevelEventInvoke::Reflect(engine::TypeBuilder<LevelEventInvoke>& t) {
    t.Field("levelevent", &LevelEventInvoke::levelevent)
        .Method("InvokeLevelEvent", &LevelEventInvoke::InvokeLevelEvent)
        .Method("timedely", &LevelEventInvoke::timedely);
}

void DeactivateAfter::OnEnable() { Invoke("Func", TimeToWait); }

void DeactivateAfter::Func() { gameObject.SetActive(false); }

void DeactivateAfter::Reflect(engine::TypeBuilder<DeactivateAfter>& t) {
    t.Field("TimeToWait", &DeactivateAfter::TimeToWait).Method("Func", &DeactivateAfter::Func);
}

void Disabler::Start() { gameObject.SetActive(false); }

void SelfDestroy::Start() { engine::Destroy(gameObject, m_time); }

void SelfDestroy::Reflect(engine::TypeBuilder<SelfDestroy>& t) { t.Field("m_time", &SelfDestroy::m_time); }

void EdgeClimbTriggerActivate::OnTriggerEnter(engine::Collider&) { triggerToActivate->SetEnabled(true); }

void EdgeClimbTriggerActivate::Reflect(engine::TypeBuilder<EdgeClimbTriggerActivate>& t) {
    t.Field("triggerToActivate", &EdgeClimbTriggerActivate::triggerToActivate);
}

// The scales are absolute, so repeated entries don't add up, and the last size stays after the
// collider leaves.
void trigerEnter::OnTriggerEnter(engine::Collider& c) {
    // Each literal is its own test, as designers tagged them.
    if (c.gameObject.CompareTag("full")) transform.SetLocalScale({1.35f, 1.35f, 1.35f});
    if (c.gameObject.CompareTag("medium")) transform.SetLocalScale({1.2f, 1.2f, 1.2f});
    // The spelling is part of the match: a collider tagged "original" would change nothing.
    if (c.gameObject.CompareTag("orignal")) transform.SetLocalScale({1, 1, 1});
}
