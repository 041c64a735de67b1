/*
 * Exercises the scene's trigger, collision and timer components, each in a nearly empty world. The
 * filter tests call the trigger and collision callbacks directly, and one test moves a body
 * through a volume to show that physics makes the same calls. Listeners append short lines to
 * events, and comparing that list checks both what was raised and in which order. TimedEvents
 * builds on the same fixture, steps the clock and adds the game time to each line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/framework/framework_types.h"
#include "game/mission/mission_types.h"
#include "game/mission/scene_triggers.h"
#include "platform/engine/core/core_types.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/log.h"
#include "platform/engine/physics/physics_types.h"
#include "platform/engine/physics/physics_world.h"
#include "platform/engine/physics/rigidbody.h"

namespace {

using Kv::Utils::Kv_SimpleCollision;
using Kv::Utils::Kv_SimpleTrigger;
using Strings = std::vector<std::string>;

// Gives each test its own engine, physics world and event list. Errors raised inside callbacks end
// up in the log capture, where the tests count them.
class SceneTriggers : public ::testing::Test {
protected:
    SceneTriggers() {
        engine::RegisterCoreTypes();
        engine::RegisterPhysicsTypes();
        Kv::RegisterFrameworkTypes();
        RegisterMissionTypes();
        // Equal to the frame length the physics tests step with, so each of their frames holds one
        // physics step.
        engine.GetClock().fixedDeltaTime = 0.02f;
    }
    // There is no rigid body here, since the direct callback tests need only a collider. A test
    // that relies on physics contacts adds its own.
    engine::GameObject& Mover(const std::string& name, const std::string& tag, int layer) {
        auto& g = engine.CreateObject(name);
        g.SetTag(tag);
        g.SetLayer(layer);
        g.AddComponent<engine::SphereCollider>().radius = 0.25f;
        return g;
    }
    // The box reaches 1 m to each side of its centre. It is not marked as a trigger here, because
    // the component does that itself when it starts.
    Kv_SimpleTrigger& Trigger(int mask) {
        auto& g = engine.CreateObject("Trigger");
        g.AddComponent<engine::BoxCollider>().size = {2, 2, 2};
        auto& t = g.AddComponent<Kv_SimpleTrigger>();
        t.layerToDetect = mask;
        t.onTriggerEnter.AddListener([this](const engine::Ref<engine::Collider>& c) {
            events.push_back("enter " + c->gameObject.Name());
        });
        t.onTriggerExit.AddListener([this](const engine::Ref<engine::Collider>& c) {
            events.push_back("exit " + c->gameObject.Name());
        });
        return t;
    }
    // Looks the collider up by its base type, so a box or a sphere will do. The object must have
    // one, as the result is dereferenced unchecked.
    static engine::Collider& Col(engine::GameObject& g) { return *g.TryGetComponent<engine::Collider>(); }
    // Fills only the collider, object and transform, so a handler under test cannot count on
    // contact points or speeds.
    static engine::Collision Hit(engine::GameObject& g) {
        engine::Collision hit;
        hit.collider = &Col(g);
        hit.gameObject = &g;
        hit.transform = &g.transform;
        return hit;
    }

    engine::LogCapture log;
    engine::Engine engine;
    // Built on the engine above it, so it must stay declared after it; it is then also destroyed
    // first.
    engine::PhysicsWorld world{engine};
    Strings events;
};

// The layer's bit is ANDed with the mask and the result must be above zero. Layer 30 gives
// 1073741824 and passes, but layer 31 is the sign bit, so its result is negative and it fails even
// with every bit set.
TEST_F(SceneTriggers, LayerTestAcceptsOnlyPositiveMaskBits) {
    struct Case {
        int layer, mask;
        bool expected;
    };
    const Case cases[] = {
        {8, 1 << 8, true}, {8, ~0, true}, {0, 1, true},
        {8, 0, false},                  // an empty mask accepts nothing
        {8, 1 << 9, false},
        {31, ~0, false},                // the sign bit makes the AND negative
        {31, static_cast<int>(0x80000000u), false},
        {30, 1 << 30, true},
    };
    for (const Case& c : cases) {
        auto& g = engine.CreateObject("probe");
        g.SetLayer(c.layer);
        EXPECT_EQ(Kv::Utils::IsInLayerMask(g, c.mask), c.expected) << "layer " << c.layer << " mask " << c.mask;
    }
}

// With the filter on, tag and layer must both fit, and one mismatch is enough to refuse. With it
// off neither is looked at, so an Enemy on layer 31 passes an empty mask.
TEST_F(SceneTriggers, FilteredTriggerAcceptsByTagAndLayer) {
    struct Case {
        const char* tag;
        int layer;
        int mask;
        bool useFilter;
        bool accepted;
    };
    const Case cases[] = {
        {"Player", 8, 1 << 8, true, true},
        {"Enemy", 8, 1 << 8, true, false},
        {"Player", 8, 0, true, false},   // the default empty mask
        {"Player", 31, ~0, true, false}, // layer 31 never passes
        {"Player", 9, 1 << 8, true, false},
        {"Enemy", 31, 0, false, true},   // without the filter anything goes
    };
    for (const Case& c : cases) {
        events.clear();
        // Triggers from earlier cases stay in the scene. They add nothing to events, because no
        // frame is run and only this trigger's callbacks are called.
        auto& t = Trigger(c.mask);
        t.useFilter = c.useFilter;
        auto& m = Mover("M", c.tag, c.layer);
        t.OnTriggerEnter(Col(m));
        t.OnTriggerExit(Col(m));
        Strings expected = c.accepted ? Strings{"enter M", "exit M"} : Strings{};
        EXPECT_EQ(events, expected) << c.tag << " layer " << c.layer << " mask " << c.mask;
        // Holds for both outcomes: a refused mover never set the flag, and an accepted one cleared
        // it by leaving.
        EXPECT_FALSE(t.inCollision);
    }
}

// While A is inside, B can neither enter nor cause an exit. Once A has left, B has to enter anew,
// as its earlier, ignored entry is not remembered.
TEST_F(SceneTriggers, FilteredTriggerHoldsOneOccupantUntilItLeavesOrIsDestroyed) {
    auto& t = Trigger(1 << 8);
    auto& a = Mover("A", "Player", 8);
    auto& b = Mover("B", "Player", 8);
    t.OnTriggerEnter(Col(a));
    t.OnTriggerEnter(Col(b));  // ignored: A is inside
    t.OnTriggerExit(Col(b));   // ignored: not the occupant
    EXPECT_TRUE(t.inCollision);
    EXPECT_EQ(t.other.Get(), &Col(a));
    t.OnTriggerExit(Col(a));
    EXPECT_FALSE(t.other);
    t.OnTriggerEnter(Col(b));
    EXPECT_EQ(events, (Strings{"enter A", "exit A", "enter B"}));

    // A destroyed occupant counts as gone: the next player is accepted.
    events.clear();
    // B goes without an exit callback and no frame is run before C enters, so the trigger must see
    // at once that its occupant is gone.
    engine::Destroy(b);
    auto& c = Mover("C", "Player", 8);
    t.OnTriggerEnter(Col(c));
    EXPECT_EQ(events, (Strings{"enter C"}));
}

TEST_F(SceneTriggers, TriggerVolumeReportsAMoverCrossingIt) {
    auto& t = Trigger(1 << 8);
    t.transform.SetPosition({0, 0, 0});
    auto& m = Mover("M", "Player", 8);
    m.transform.SetPosition({-5, 0, 0});
    // Kinematic, so the mover stays exactly where the loop puts it and does not fall or get
    // pushed.
    m.AddComponent<engine::Rigidbody>().isKinematic = true;
    engine.StepFrames(2, 0.02);
    EXPECT_TRUE(t.GetComponent<engine::BoxCollider>()->isTrigger) << "Start makes the box a trigger";
    // The mover goes from x = -5 to 5 in steps of 0.5. The box reaches 1 and the sphere 0.25, so
    // they overlap within 1.25 of the centre: from x = -1 to x = 1. The step is much shorter than
    // that stretch, so the volume cannot be jumped over.
    for (int i = 0; i <= 20; ++i) {
        m.transform.SetPosition({-5 + 0.5f * i, 0, 0});
        engine.StepFrames(1, 0.02);
    }
    EXPECT_EQ(events, (Strings{"enter M", "exit M"}));
}

// The missing box makes Start fail. The engine contains the error and names the component and
// callback in the log, so the frame itself goes on.
TEST_F(SceneTriggers, TriggerWithoutABoxEndsItsStartWithOneErrorLine) {
    auto& g = engine.CreateObject("Bare");
    g.AddComponent<Kv_SimpleTrigger>();
    engine.StepFrames(1, 0.02);
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_TRUE(log.Contains("Kv_SimpleTrigger.Start"));
}

// An accepted contact or separation first takes one point, and an event is raised if zero or less
// is left. With 2 points and "+-+" the contact leaves 1 and is silent, the separation leaves 0 and
// raises the exit, and the second contact leaves -1 and raises the enter.
TEST_F(SceneTriggers, CollisionEventsWaitForTheHitBudgetCountingSeparationsToo) {
    // Each step: '+' an accepted contact, '-' its separation, 'x' a contact by an unaccepted object.
    struct Case {
        int hitPoints;
        std::string steps;
        Strings expected;
        int budgetAfter;
    };
    const Case cases[] = {
        {0, "+-", {"enter P", "exit P"}, -2},
        {2, "+-+", {"exit P", "enter P"}, -1},
        {3, "+-+-", {"enter P", "exit P"}, -1},
        {4, "+-+", {}, 1},
        {1, "x+", {"enter P"}, 0},            // an unaccepted contact spends nothing
        {0, "+x", {"enter P", "enter E"}, -1}, // once spent, every contact raises
    };
    for (const Case& c : cases) {
        events.clear();
        auto& g = engine.CreateObject("Wall");
        g.AddComponent<engine::BoxCollider>();
        auto& k = g.AddComponent<Kv_SimpleCollision>();
        k.layerToDetect = 1 << 8;
        k.HitPoints = c.hitPoints;
        k.onCollisionEnter.AddListener([this](const engine::Collision& x) { events.push_back("enter " + x.gameObject->Name()); });
        k.onCollisionExit.AddListener([this](const engine::Collision& x) { events.push_back("exit " + x.gameObject->Name()); });
        auto& p = Mover("P", "Player", 8);
        auto& e = Mover("E", "Enemy", 8);
        for (char s : c.steps) {
            // E shares P's layer and differs only in its tag, so the tag alone is what gets its
            // contacts refused.
            engine::GameObject& who = s == 'x' ? e : p;
            engine::Collision hit = Hit(who);
            if (s == '-') k.OnCollisionExit(hit);
            else k.OnCollisionEnter(hit);
        }
        EXPECT_EQ(events, c.expected) << c.hitPoints << " " << c.steps;
        EXPECT_EQ(k.HitPoints, c.budgetAfter) << c.hitPoints << " " << c.steps;
    }
}

// The debug lines are written before or apart from the filter: the crate has neither the tag nor
// the layer, yet both its contacts are logged.
TEST_F(SceneTriggers, CollisionDebugWritesContactLines) {
    auto& g = engine.CreateObject("Wall");
    auto& k = g.AddComponent<Kv_SimpleCollision>();
    k.Debug = true;
    auto& p = Mover("Crate", "Untagged", 0);
    engine::Collision hit = Hit(p);
    k.OnCollisionEnter(hit);
    k.OnCollisionExit(hit);
    EXPECT_TRUE(log.Contains("Crate Collision Enter"));
    EXPECT_TRUE(log.Contains("Crate Collision Exit"));
    EXPECT_EQ(k.HitPoints, 0) << "an unaccepted object spends nothing";
}

// Adds a component with a list of delayed events to the fixture. The clock is moved by hand, so
// the times are repeatable.
class TimedEvents : public SceneTriggers {
protected:
    Kv::Kv_EventWithDelay& Delays(std::vector<float> delays) {
        auto& g = engine.CreateObject("Events");
        auto& d = g.AddComponent<Kv::Kv_EventWithDelay>();
        d.events.resize(delays.size());
        for (std::size_t i = 0; i < delays.size(); ++i) {
            d.events[i].delay = delays[i];
            // Added once the list is complete: a copied entry drops code listeners.
            d.events[i].onDoEvent.AddListener([this, i] {
                // The line is the entry's index and the first four characters of the game time. At
                // 1.1 s, "1.100000" is cut to "1.10"; the form is meant for times below 10 s.
                events.push_back(std::to_string(i) + "@" + std::to_string(engine.GetClock().time).substr(0, 4));
            });
        }
        return d;
    }
};

TEST_F(TimedEvents, DelayedEventsFireInOrderAfterTheirOwnDelays) {
    auto& d = Delays({1, 1, 5});
    engine.StepFrames(1, 0.1); // t = 0.1
    d.DoEvents();
    engine.StepSeconds(6, 0.1);
    EXPECT_EQ(events, (Strings{"0@1.10", "1@1.10", "2@5.10"}));
}

TEST_F(TimedEvents, DelaysRunInGameTime) {
    auto& d = Delays({1});
    d.DoEvents();
    engine.GetClock().timeScale = 0.5f;
    engine.StepFrames(15, 0.1); // 1.5 s of real time is 0.75 s of game time
    EXPECT_TRUE(events.empty());
    // Six more frames at half speed add 0.3 s, which makes 1.05 s of game time and passes the
    // delay of 1 s.
    engine.StepFrames(6, 0.1);
    EXPECT_EQ(events.size(), 1u);
    // At time scale 0 the 50 frames below are 5 s of real time but no game time, so even half a
    // second never runs out.
    engine.GetClock().timeScale = 0;
    auto& again = Delays({0.5f});
    again.DoEvent(0);
    engine.StepFrames(50, 0.1);
    EXPECT_EQ(events.size(), 1u) << "a paused game holds the delay";
}

TEST_F(TimedEvents, SingleEventsByIndexAndTheirLimits) {
    auto& d = Delays({2, 0.5f});
    d.DoEvent(1);
    d.DoEvent(2);       // past the end: nothing
    // Longer than the 2 s delay of entry 0, so its absence shows that DoEvent starts the given
    // entry alone.
    engine.StepSeconds(3, 0.1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].substr(0, 2), "1@");
    EXPECT_EQ(log.Errors(), 0);

    auto& empty = Delays({});
    empty.DoEvent(0);
    EXPECT_EQ(log.Errors(), 0);

    // A negative index is a caller's error: one contained line, nothing started.
    engine::Engine::Contain(&d, "DoEvent", [&] { d.DoEvent(-1); });
    // Contain turned the error into a log line. The wait that follows shows that no delay had been
    // started before it was raised.
    EXPECT_EQ(log.Errors(), 1);
    engine.StepSeconds(3, 0.1);
    EXPECT_EQ(events.size(), 1u);
}

// Half of the delay is left at the switch-off, and the 2 s that follow would be enough for it if
// it were still running.
TEST_F(TimedEvents, DeactivatingTheObjectStopsItsDelays) {
    auto& d = Delays({1});
    d.DoEvents();
    engine.StepSeconds(0.5, 0.1);
    d.gameObject.SetActive(false);
    engine.StepSeconds(2, 0.1);
    EXPECT_TRUE(events.empty());
}

TEST_F(TimedEvents, LevelEventWaitsThreeSecondsOfPlay) {
    auto& target = engine.CreateObject("Wave");
    target.SetActive(false);
    auto& g = engine.CreateObject("Invoker");
    g.AddComponent<LevelEventInvoke>().levelevent = &target;
    engine.GetClock().timeScale = 0; // paused from the start
    // Ten seconds of real time while paused, which must not use up any of the three seconds.
    engine.StepFrames(100, 0.1);
    EXPECT_FALSE(target.ActiveSelf());
    engine.GetClock().timeScale = 1;
    engine.StepSeconds(2.9, 0.1);
    EXPECT_FALSE(target.ActiveSelf());
    engine.StepSeconds(0.2, 0.1);
    EXPECT_TRUE(target.ActiveSelf());
}

// After the first frame the two spans end at about 1.15 s and 2.2 s. The first is past Fade's 1 s
// but short of Gone's 2 s, and the second is past Gone's time and past Fade's second round.
TEST_F(TimedEvents, DeactivationAndRemovalAfterTheirTimes) {
    auto& fade = engine.CreateObject("Fade");
    fade.AddComponent<DeactivateAfter>().TimeToWait = 1;
    auto& gone = engine.CreateObject("Gone");
    gone.AddComponent<SelfDestroy>().m_time = 2;
    auto& hidden = engine.CreateObject("Hidden");
    hidden.AddComponent<Disabler>();
    // This handle turns false once the object is destroyed, whereas the plain reference must not
    // be touched after that.
    engine::Ref<engine::GameObject> goneRef(&gone);

    engine.StepFrames(1, 0.1);
    EXPECT_FALSE(hidden.ActiveSelf());
    engine.StepSeconds(1.05, 0.1);
    EXPECT_FALSE(fade.ActiveSelf());
    EXPECT_TRUE(goneRef);
    fade.SetActive(true); // each enabling schedules it again
    engine.StepSeconds(1.05, 0.1);
    EXPECT_FALSE(fade.ActiveSelf());
    EXPECT_FALSE(goneRef);
}

// The edge trigger reacts to an untagged mover on layer 0, so it has no filter of its own.
TEST_F(SceneTriggers, EdgeClimbEnablesItsTriggerAndResizeFollowsTags) {
    auto& other = engine.CreateObject("Climb");
    auto& box = other.AddComponent<engine::BoxCollider>();
    box.SetEnabled(false);
    auto& g = engine.CreateObject("Edge");
    g.AddComponent<EdgeClimbTriggerActivate>().triggerToActivate = &box;
    g.GetComponent<EdgeClimbTriggerActivate>()->OnTriggerEnter(Col(Mover("Any", "Untagged", 0)));
    EXPECT_TRUE(box.Enabled());

    struct Case {
        const char* tag;
        float scale;
    };
    // Tags are matched letter for letter: "orignal" sets the scale to 1, while "original" and
    // "Player" match nothing and leave the starting 0.5.
    const Case cases[] = {{"full", 1.35f}, {"medium", 1.2f}, {"orignal", 1}, {"original", 0.5f}, {"Player", 0.5f}};
    for (const Case& c : cases) {
        auto& sized = engine.CreateObject("Sized");
        sized.transform.SetLocalScale({0.5f, 0.5f, 0.5f});
        auto& r = sized.AddComponent<trigerEnter>();
        r.OnTriggerEnter(Col(Mover("M", c.tag, 0)));
        EXPECT_EQ(sized.transform.LocalScale(), engine::Vector3(c.scale, c.scale, c.scale)) << c.tag;
    }
}

} // namespace
