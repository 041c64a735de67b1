#pragma once
// Scene triggers and timed events: small components that turn contact and the passing of time into
// scene events for the level designers to bind. The three general ones are the framework's
// (Kv_SimpleTrigger, Kv_SimpleCollision, Kv_EventWithDelay); the others do one thing each.

#include <string>

#include "game/framework/kv_behaviour.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/list.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/core/scene_event.h"
#include "platform/engine/physics/collider.h"

namespace Kv::Utils {

/// Accepts when the mask ANDed with the layer's bit is positive as a signed 32-bit integer, so layer 31
/// (the sign bit) never passes and an empty mask accepts nothing.
bool IsInLayerMask(const engine::GameObject& obj, int mask);

using Kv_TriggerEvent = engine::SceneEventArg<engine::Ref<engine::Collider>>;
using Kv_CollisionEvent = engine::SceneEventArg<engine::Collision>;

/// Enter and exit of a trigger volume, filtered by tag and layer and one occupant at a time.
class Kv_SimpleTrigger : public Kv_Behaviour {
public:
    bool useFilter = true;
    engine::List<std::string> tagsToDetect{"Player"};
    int layerToDetect = 0;
    Kv_TriggerEvent onTriggerEnter;
    Kv_TriggerEvent onTriggerExit;
    bool inCollision = false;
    /// Kept for designers; does nothing.
    bool triggerStay = false;
    /// The accepted collider inside; empty once it leaves or is destroyed.
    engine::Ref<engine::Collider> other;

    void Start() override;
    void OnTriggerEnter(engine::Collider& c) override;
    void OnTriggerExit(engine::Collider& c) override;

    static void Reflect(engine::TypeBuilder<Kv_SimpleTrigger>& t);

private:
    bool Passes(const engine::GameObject& g) const;
};

/// Contact and separation, filtered like the trigger, raising its events once a hit budget is spent.
class Kv_SimpleCollision : public Kv_Behaviour {
public:
    bool useFilter = true;
    engine::List<std::string> tagsToDetect{"Player"};
    int layerToDetect = 0;
    Kv_CollisionEvent onCollisionEnter;
    Kv_CollisionEvent onCollisionExit;
    bool inCollision = false;
    bool triggerStay = false;
    /// The collider of the accepted contact.
    engine::Ref<engine::Collider> other;
    /// Accepted contacts and separations each spend one; the events fire at 0 or below.
    int HitPoints = 0;
    bool Debug = false;

    void Start() override;
    void OnCollisionEnter(const engine::Collision& k) override;
    void OnCollisionExit(const engine::Collision& k) override;

    static void Reflect(engine::TypeBuilder<Kv_SimpleCollision>& t);

private:
    bool Passes(const engine::GameObject& g) const;
};

} // namespace Kv::Utils

namespace Kv {

struct Kv_EventWithDelayObject {
    float delay = 0;
    engine::SceneEvent onDoEvent;

    static void Reflect(engine::TypeBuilder<Kv_EventWithDelayObject>& t);
};

/// A list of events, each raised its own delay (game time) after it is started.
class Kv_EventWithDelay : public Kv_Behaviour {
public:
    engine::List<Kv_EventWithDelayObject> events;

    /// Starts every entry's delay at once.
    void DoEvents();
    /// Starts entry `index` alone; nothing for an index at or past the end.
    void DoEvent(int index);

    static void Reflect(engine::TypeBuilder<Kv_EventWithDelay>& t);

private:
    engine::Routine Delayed(int index);
};

} // namespace Kv

/// Activates `levelevent` three seconds (game time) after the level starts.
class LevelEventInvoke : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> levelevent;

    void Start() override;
    /// Schedules timedely; also bindable to scene events.
    void InvokeLevelEvent();
    void timedely();

    static void Reflect(engine::TypeBuilder<LevelEventInvoke>& t);
};

/// Deactivates its object TimeToWait seconds after each enabling.
class DeactivateAfter : public Kv::Kv_Behaviour {
public:
    float TimeToWait = 0;

    void OnEnable() override;
    void Func();

    static void Reflect(engine::TypeBuilder<DeactivateAfter>& t);
};

/// Deactivates its object when it starts.
class Disabler : public engine::Behaviour {
public:
    void Start() override;
};

/// Has its object destroyed m_time seconds after it starts.
class SelfDestroy : public engine::Behaviour {
public:
    float m_time = 1;

    void Start() override;

    static void Reflect(engine::TypeBuilder<SelfDestroy>& t);
};

/// Enables another trigger when anything enters this one.
class EdgeClimbTriggerActivate : public engine::Behaviour {
public:
    engine::Ref<engine::BoxCollider> triggerToActivate;

    void OnTriggerEnter(engine::Collider& c) override;

    static void Reflect(engine::TypeBuilder<EdgeClimbTriggerActivate>& t);
};

/// Resizes its object by the tag of what enters: "full", "medium" or "orignal".
class trigerEnter : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider& c) override;
};
