// The lifecycle rules of docs/architecture.md: wake, enable, start, frame callbacks, destruction and
// teardown, execution order, run-time objects, contained errors, look-ups, scene loads, instantiation.
#include <gtest/gtest.h>

#include "platform/engine/core/core_types.h"
#include "platform/engine/core/global_instance.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/log.h"
#include "tests/platform/engine/core/recorder.h"

using namespace engine;
using core_test::AddLabelled;
using core_test::Calls;
using core_test::Lifecycle;
using core_test::Recorder;
using Strings = std::vector<std::string>;

namespace {

// Builds small object trees, steps the engine and compares the callbacks that ran with an exact
// expected list. Labelled components append "label.Callback" to the one list behind Calls(), so
// order, repeats and missing calls all show up in a single comparison. The list is shared by all
// tests and is cleared in SetUp, and again inside a test wherever only the later calls matter.
// Waking can happen during a call such as SetActive or LoadSceneNow, while starts, frame callbacks
// and teardown wait for a step, so where a check stands relative to the steps is part of what it
// tests.
class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterCoreTypes();
        Calls().clear();
    }
    Engine engine;
};

// A scene built by a builder: nothing wakes while it is built, then object by object each component wakes
// and is enabled; only then do the starts follow, before the first update.
TEST_F(LifecycleTest, SceneLoadWakesObjectByObjectThenStartsAll) {
    engine.SetSceneList({{"level", [](Scene& scene) {
                              auto& e = Engine::Current();
                              auto& a = e.CreateObject("A", &scene);
                              AddLabelled<Lifecycle>(a, "a1");
                              // Added disabled: it still wakes with its object but gets neither
                              // OnEnable nor Start, which is why a2 appears only once in the list.
                              AddLabelled<Lifecycle>(a, "a2", false);
                              auto& child = e.CreateObject("Child", &scene);
                              // Parenting puts Child under A, so it wakes after A's own components
                              // and before the next root, B.
                              child.transform.SetParent(&a.transform);
                              AddLabelled<Lifecycle>(child, "c");
                              auto& b = e.CreateObject("B", &scene);
                              AddLabelled<Lifecycle>(b, "b");
                              Calls().push_back("built");
                              return true;
                          }}});
    ASSERT_TRUE(engine.LoadSceneNow(0));
    // Loading has already woken everything; the starts in the list come from this step.
    engine.Step(1.0 / 60);
    EXPECT_EQ(Calls(), (Strings{"built", "a1.Awake", "a1.OnEnable", "a2.Awake", "c.Awake", "c.OnEnable", "b.Awake",
                                "b.OnEnable", "a1.Start", "c.Start", "b.Start"}));
}

TEST_F(LifecycleTest, FrameCallbacksRunInPhaseOrderOnlyWhileEnabledAndActive) {
    auto& g = engine.CreateObject("G");
    auto& r = AddLabelled<Recorder>(g, "r");
    // A frame of 0.02 s brings exactly one FixedUpdate here, which lets the list be compared in
    // full.
    engine.Step(0.02);
    EXPECT_EQ(Calls(), (Strings{"r.Awake", "r.OnEnable", "r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));

    Calls().clear();
    r.SetEnabled(false);
    // This frame passes while the component is disabled and adds nothing. Enabling it again brings
    // OnEnable but no second Start.
    engine.Step(0.02);
    r.SetEnabled(true);
    engine.Step(0.02);
    EXPECT_EQ(Calls(), (Strings{"r.OnDisable", "r.OnEnable", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));

    Calls().clear();
    g.SetActive(false);
    engine.Step(0.02);
    EXPECT_EQ(Calls(), (Strings{"r.OnDisable"}));
}

TEST_F(LifecycleTest, DisabledBehaviourWakesButNeverStartsUntilEnabled) {
    auto& g = engine.CreateObject("G");
    auto& l = AddLabelled<Lifecycle>(g, "l", false);
    // AddComponent woke and enabled it before SetEnabled(false) ran: that is the run-time add rule.
    engine.StepFrames(2);
    EXPECT_EQ(Calls(), (Strings{"l.Awake", "l.OnEnable", "l.OnDisable"}));
    Calls().clear();
    // This is the first enable since the component was switched off before its first frame, so the
    // Start held back until now follows in the next step. Awake is not repeated.
    l.SetEnabled(true);
    engine.Step(1.0 / 60);
    EXPECT_EQ(Calls(), (Strings{"l.OnEnable", "l.Start"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivation) {
    auto& parent = engine.CreateObject("P");
    parent.SetActive(false);
    auto& child = engine.CreateObject("C");
    // The object must be parented before the component is added. Under an inactive parent the
    // component stays asleep; on a free active object it would wake inside AddLabelled.
    child.transform.SetParent(&parent.transform);
    AddLabelled<Lifecycle>(child, "c");
    engine.StepFrames(2);
    EXPECT_TRUE(Calls().empty());
    EXPECT_FALSE(child.ActiveInHierarchy());
    parent.SetActive(true);
    // No step has run since SetActive(true), so waking and enabling happen inside that call; only
    // Start waits for the frame.
    EXPECT_EQ(Calls(), (Strings{"c.Awake", "c.OnEnable"}));
    engine.Step(1.0 / 60);
    EXPECT_EQ(Calls().back(), "c.Start");
    Calls().clear();
    parent.SetActive(false);
    parent.SetActive(true);
    EXPECT_EQ(Calls(), (Strings{"c.OnDisable", "c.OnEnable"})); // wake and start happen once
}

// Destroys its own object from inside Awake, while the components added after it are still waiting
// to wake.
class SelfDestroyer : public Behaviour {
public:
    void Awake() override {
        Calls().push_back("destroyer.Awake");
        Destroy(gameObject);
    }
};

TEST_F(LifecycleTest, DestroyedOnWakeSkipsSiblingsAndTearsDownAtEndOfFrame) {
    auto& g = engine.CreateObject("Dup");
    // Inactive while it is filled, so that both components are present before either wakes. The
    // destroyer was added first and therefore wakes first.
    g.SetActive(false);
    g.AddComponent<SelfDestroyer>();
    AddLabelled<Lifecycle>(g, "sibling");
    Ref<GameObject> ref(&g);
    g.SetActive(true);
    EXPECT_FALSE(ref); // empty from the call on
    // Look-ups by name stop finding the object at once too, although its teardown is still to
    // come.
    EXPECT_EQ(GameObject::Find("Dup"), nullptr);
    EXPECT_EQ(Calls(), (Strings{"destroyer.Awake"}));
    engine.Step(1.0 / 60);
    // The sibling never woke, so it gets no OnDestroy either.
    EXPECT_EQ(Calls(), (Strings{"destroyer.Awake"}));
}

TEST_F(LifecycleTest, DestroyRunsTeardownAtEndOfFrameWithChildren) {
    auto& parent = engine.CreateObject("P");
    auto& child = engine.CreateObject("C");
    child.transform.SetParent(&parent.transform);
    AddLabelled<Recorder>(parent, "p");
    auto& c = AddLabelled<Recorder>(child, "c");
    Ref<Recorder> childRef(&c);
    engine.Step(0.02);
    Calls().clear();
    Destroy(parent);
    // Destroying the parent empties references into the whole tree below it, here one to a
    // component on the child.
    EXPECT_FALSE(childRef);
    EXPECT_TRUE(Calls().empty()); // nothing until the end of the frame
    // The destroyed tree gets no further frame callbacks in this step. Teardown goes over the
    // whole tree twice, parent before child: first every OnDisable, then every OnDestroy.
    engine.Step(0.02);
    EXPECT_EQ(Calls(), (Strings{"p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
    EXPECT_TRUE(engine.ActiveScene()->Roots().empty());
}

// Many destructions in one frame: a child destroyed before its parent tears down once, as its own tree
// first; the survivors keep their places in their lists; the roots leave the scene in one pass.
TEST_F(LifecycleTest, DestroyingManyInOneFrameTearsEachDownOnceAndKeepsTheSurvivors) {
    auto& keep = engine.CreateObject("Keep");
    auto& parent = engine.CreateObject("P");
    auto& child = engine.CreateObject("C");
    child.transform.SetParent(&parent.transform);
    auto& sibling = engine.CreateObject("S");
    sibling.transform.SetParent(&keep.transform);
    auto& gone = engine.CreateObject("G");
    gone.transform.SetParent(&keep.transform);
    engine.CreateObject("Last");
    AddLabelled<Recorder>(parent, "p");
    AddLabelled<Recorder>(child, "c");
    AddLabelled<Recorder>(gone, "g");
    AddLabelled<Recorder>(keep, "k");
    engine.Step(0.02);
    Calls().clear();
    // The child is destroyed before its parent, with an unrelated object in between. Teardown
    // follows the order of these calls, c, g, p, and the child does not come round again as part
    // of its parent's tree.
    Destroy(child);
    Destroy(gone);
    Destroy(parent);
    engine.Step(0.02);
    // The survivor's frame callbacks come first, because teardown waits for the end of the frame.
    EXPECT_EQ(Calls(), (Strings{"k.FixedUpdate", "k.Update", "k.LateUpdate", "c.OnDisable", "c.OnDestroy",
                                "g.OnDisable", "g.OnDestroy", "p.OnDisable", "p.OnDestroy"}));
    std::vector<std::string> roots;
    // P stood between Keep and Last, so the list shows that removing a middle root leaves the
    // others in their order.
    for (GameObject* root : engine.ActiveScene()->Roots()) roots.push_back(root->Name());
    EXPECT_EQ(roots, (Strings{"Keep", "Last"}));
    // G was the second child of Keep; once it is gone, S must still be at index 0.
    ASSERT_EQ(keep.transform.ChildCount(), 1);
    EXPECT_EQ(&keep.transform.GetChild(0).gameObject, &sibling);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsInGameTime) {
    auto& g = engine.CreateObject("G");
    AddLabelled<Lifecycle>(g, "g");
    Ref<GameObject> ref(&g);
    // The delay is 1 s. Half a second passes, the 120 frames at time scale 0 add nothing, and the
    // last 0.6 s bring the total to 1.1 s, past the limit.
    engine.Destroy(g, 1.0f);
    engine.StepSeconds(0.5);
    EXPECT_TRUE(ref);
    Time::SetTimeScale(0);
    engine.StepFrames(120);
    EXPECT_TRUE(ref); // a paused game holds it
    // The scale must go back to 1 here, or the remaining delay would never run out.
    Time::SetTimeScale(1);
    engine.StepSeconds(0.6);
    EXPECT_FALSE(ref);
    EXPECT_EQ(Calls().back(), "g.OnDestroy");
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesTheObject) {
    auto& g = engine.CreateObject("G");
    auto& r = AddLabelled<Recorder>(g, "r");
    engine.Step(0.02);
    Calls().clear();
    Destroy(r);
    // The component can no longer be found right after the call, though its OnDisable and
    // OnDestroy wait for the step.
    EXPECT_FALSE(g.GetComponent<Recorder>());
    engine.Step(0.02);
    EXPECT_EQ(Calls(), (Strings{"r.OnDisable", "r.OnDestroy"}));
    // The test added only the recorder, so the one component left is the one the object has from
    // creation.
    EXPECT_EQ(g.Components().size(), 1u);
}

class Early : public Behaviour {
public:
    // A negative order puts this type ahead of types that set none, such as Late.
    static void Reflect(TypeBuilder<Early>& t) { t.ExecutionOrder(-10); }
    void Update() override { Calls().push_back("early"); }
};
class Late : public Behaviour {
public:
    void Update() override { Calls().push_back("late"); }
};

TEST_F(LifecycleTest, ExecutionOrderBeatsHierarchyOrder) {
    TypeRegistry::Get().Register<Early, Behaviour>("Early");
    // Late is created first, so hierarchy order alone would give "late", "early"; only the
    // execution order can turn that round.
    engine.CreateObject("first").AddComponent<Late>();
    engine.CreateObject("second").AddComponent<Early>();
    engine.Step(1.0 / 60);
    EXPECT_EQ(Calls(), (Strings{"early", "late"}));
}

class Spawner : public Behaviour {
public:
    void Update() override {
        // The flag limits it to one object, so the second frame in the test shows the life of that
        // object and not another wake.
        if (spawned) return;
        spawned = true;
        auto& g = GameObject::Create("spawned");
        g.AddComponent<Recorder>(); // wakes at once, before a label could be set
    }
    bool spawned = false;
};

TEST_F(LifecycleTest, RunTimeObjectsWakeAtOnceAndStartBeforeTheirFirstFrame) {
    engine.CreateObject("spawner").AddComponent<Spawner>();
    engine.Step(0.02);
    // The object is created during Update, yet it gets no LateUpdate in that same frame: nothing
    // but waking happens until the next step.
    EXPECT_EQ(Calls(), (Strings{"r.Awake", "r.OnEnable"}));
    engine.Step(0.02);
    // Start comes before the first FixedUpdate, not just before the first Update.
    EXPECT_EQ(Calls(), (Strings{"r.Awake", "r.OnEnable", "r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
}

// --- Contained errors ------------------------------------------------------------------------------

class Faulty : public Behaviour {
public:
    // Never assigned, so using it in Update raises the empty-reference error the test looks for.
    Ref<Transform> missing;
    List<int> values{1, 2};
    int stepsDone = 0;
    void Update() override {
        // Update counts in ones and LateUpdate in tens, so the total tells which steps ran. Each
        // callback fails between its two additions, which gives 1 + 10 = 11 a frame.
        ++stepsDone;
        missing->SetPosition({1, 2, 3}); // ends the callback here
        ++stepsDone;
    }
    void LateUpdate() override {
        stepsDone += 10;
        (void)values[2];
        stepsDone += 10;
    }
};

TEST_F(LifecycleTest, ScriptErrorsEndTheCallbackKeepStepsAndTheGameGoesOn) {
    LogCapture log;
    auto& g = engine.CreateObject("Level/Thing");
    auto& f = g.AddComponent<Faulty>();
    // Comes after the faulty object in the hierarchy, so its two Updates show that a failed
    // callback does not stop the objects behind it.
    auto& r = AddLabelled<Recorder>(engine.CreateObject("after"), "after");
    engine.Step(1.0 / 60);
    engine.Step(1.0 / 60);
    // Two frames of 11. Had the callbacks run to their ends, the total would be 44.
    EXPECT_EQ(f.stepsDone, 22); // the steps before each failure stay done, twice
    // Two failing callbacks in each of two frames: the component is not switched off after its
    // first error.
    EXPECT_EQ(log.Errors(), 4);
    EXPECT_TRUE(log.Contains("Update on \"Level/Thing\""));
    EXPECT_TRUE(log.Contains("index 2 is out of range for a list of 2"));
    EXPECT_TRUE(log.Contains("is empty"));
    (void)r;
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "after.Update"), 2);
}

// --- Look-ups and the global instance ------------------------------------------------------------

class Manager : public Behaviour, public GlobalInstance<Manager> {};

TEST_F(LifecycleTest, LookupsFollowHierarchyOrderWithPersistentObjectsFirst) {
    engine.SetSceneList({{"s", [](Scene& scene) {
                              Engine::Current().CreateObject("inScene", &scene).AddComponent<Manager>();
                              return true;
                          }}});
    auto& keeper = engine.CreateObject("keeper");
    keeper.AddComponent<Manager>();
    // Leaves the scene before the load, so the keeper survives it and then stands ahead of the new
    // scene's objects in look-ups.
    engine.DontDestroyOnLoad(keeper);
    ASSERT_TRUE(engine.LoadSceneNow(0));
    ASSERT_TRUE(Manager::Instance());
    EXPECT_EQ(Manager::Instance()->gameObject.Name(), "keeper");
    // Both managers exist side by side; Instance() picks the first and does not remove the other.
    EXPECT_EQ(engine.FindObjectsOfType<Manager>().size(), 2u);

    Destroy(keeper);
    // The kept reference reads empty at once; the next look-up finds the scene's one.
    EXPECT_EQ(Manager::Instance()->gameObject.Name(), "inScene");
    // No frame has run since Destroy, so the object is still there to take this call.
    keeper.SetActive(false);
}

TEST_F(LifecycleTest, SceneLoadHappensAtEndOfFrameAndKeepsPersistentObjects) {
    int built = 0;
    engine.SetSceneList({{"menu", [&](Scene& s) {
                              ++built;
                              AddLabelled<Lifecycle>(Engine::Current().CreateObject("menuThing", &s), "m");
                              return true;
                          }},
                         {"game", [](Scene& s) {
                              Engine::Current().CreateObject("gameThing", &s);
                              return true;
                          }}});
    ASSERT_TRUE(engine.LoadSceneNow(0));
    auto& keeper = engine.CreateObject("keeper");
    engine.DontDestroyOnLoad(keeper);
    // Lets the menu object start and run for a frame, so that clearing the list afterwards leaves
    // only its teardown to compare.
    engine.Step(1.0 / 60);
    Calls().clear();
    // LoadScene only asks for the change and the next step carries it out at its end, unlike
    // LoadSceneNow, which loads inside the call.
    engine.LoadScene(1);
    EXPECT_NE(GameObject::Find("menuThing"), nullptr); // still there until the end of the frame
    engine.Step(1.0 / 60);
    EXPECT_EQ(Calls(), (Strings{"m.OnDisable", "m.OnDestroy"}));
    EXPECT_EQ(GameObject::Find("menuThing"), nullptr);
    EXPECT_NE(GameObject::Find("gameThing"), nullptr);
    EXPECT_NE(GameObject::Find("keeper"), nullptr);
    EXPECT_EQ(engine.ActiveScene()->BuildIndex(), 1);
    EXPECT_EQ(engine.LoadCount(0), 1);
}

// Takes its own object out of the scene from inside Awake, which changes the list of roots while
// the scene is still being woken.
class KeepSelf : public Behaviour {
public:
    void Awake() override {
        Calls().push_back("keeper.Awake");
        DontDestroyOnLoad(gameObject);
    }
};

TEST_F(LifecycleTest, RootMovedOutOfTheSceneWhileWakingDoesNotSkipTheNext) {
    engine.SetSceneList({{"s", [](Scene& s) {
                              auto& e = Engine::Current();
                              e.CreateObject("keeper", &s).AddComponent<KeepSelf>();
                              // With "keeper" gone from place 0, "next" moves from place 1 to 0. A
                              // wake loop that simply went on to index 1 would pass it by.
                              AddLabelled<Lifecycle>(e.CreateObject("next", &s), "next");
                              return true;
                          }}});
    ASSERT_TRUE(engine.LoadSceneNow(0));
    EXPECT_EQ(Calls(), (Strings{"keeper.Awake", "next.Awake", "next.OnEnable"}));
    ASSERT_TRUE(engine.LoadSceneNow(0));
    EXPECT_NE(GameObject::Find("keeper"), nullptr);
}

TEST_F(LifecycleTest, FailedSceneBuildLeavesTheRunningSceneRunning) {
    LogCapture log;
    engine.SetSceneList({{"ok", [](Scene& s) {
                              AddLabelled<Recorder>(Engine::Current().CreateObject("running", &s), "run");
                              return true;
                          }},
                         {"broken", [](Scene& s) {
                              // Creates an object before reporting failure, so the test can check
                              // that a half-built scene is thrown away: its object never wakes and
                              // cannot be found afterwards.
                              AddLabelled<Lifecycle>(Engine::Current().CreateObject("half", &s), "half");
                              return false;
                          }}});
    ASSERT_TRUE(engine.LoadSceneNow(0));
    engine.LoadScene(1);
    // The failed load falls at the end of this step, after the running scene has updated once. The
    // next step gives the second update, which proves that the scene went on.
    engine.Step(1.0 / 60);
    engine.Step(1.0 / 60);
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "half.Awake"), 0);
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "run.Update"), 2);
    EXPECT_EQ(engine.ActiveScene()->BuildIndex(), 0);
    EXPECT_EQ(GameObject::Find("half"), nullptr);
    EXPECT_GE(log.Errors(), 1);
}

// --- Instantiation ---------------------------------------------------------------------------------

class Holder : public Behaviour {
public:
    Ref<Transform> target;
    Ref<GameObject> outside;
    int value = 0;
    // Names the three fields the test expects to find in a copy. The two references end
    // differently: target is pointed at the copied Barrel, while outside stays as it was.
    static void Reflect(TypeBuilder<Holder>& t) {
        t.Field("target", &Holder::target).Field("outside", &Holder::outside).Field("value", &Holder::value);
    }
};

TEST_F(LifecycleTest, InstantiateCopiesTheTreeAndPointsInnerReferencesAtTheCopy) {
    TypeRegistry::Get().Register<Holder, Behaviour>("Holder");
    auto& outside = engine.CreateObject("outside");
    // Made persistent so that it outlives the scene load below and does not count among the new
    // scene's roots.
    engine.DontDestroyOnLoad(outside);
    auto& tmpl = engine.CreateTemplate("Shell");
    auto& barrel = engine.CreateObject("Barrel");
    // Barrel begins as an ordinary object and joins the template by being parented to it; that
    // makes target a reference inside the copied tree.
    barrel.transform.SetParent(&tmpl.transform);
    auto& h = tmpl.AddComponent<Holder>();
    h.target = &barrel.transform;
    h.outside = &outside;
    h.value = 7;
    AddLabelled<Lifecycle>(tmpl, "shell");
    EXPECT_TRUE(Calls().empty()); // templates never wake

    // Instantiated while a scene is built, the copy belongs to that scene and wakes with it.
    engine.SetSceneList({{"built", [&](Scene&) {
                              // No scene is passed in, yet the copy lands in the one being built:
                              // it is the single root found after the load. It wakes only when the
                              // builder has returned.
                              Instantiate(tmpl, Vector3{0, 0, 0}, QuaternionIdentity());
                              EXPECT_TRUE(Calls().empty());
                              return true;
                          }}});
    ASSERT_TRUE(engine.LoadSceneNow(0));
    ASSERT_EQ(engine.ActiveScene()->Roots().size(), 1u);
    EXPECT_EQ(Calls(), (Strings{"shell.Awake", "shell.OnEnable"}));
    Calls().clear();

    // Outside a build, a copy wakes within the Instantiate call, so the list below needs no step.
    auto& a = Instantiate(tmpl, Vector3{1, 0, 0}, QuaternionIdentity());
    auto& b = Instantiate(tmpl, Vector3{2, 0, 0}, QuaternionIdentity());
    auto ha = a.GetComponent<Holder>();
    EXPECT_EQ(ha->value, 7);
    EXPECT_EQ(ha->target.Get(), a.transform.Find("Barrel"));
    EXPECT_EQ(ha->outside.Get(), &outside); // references outside the copied tree stay as they are
    // Two copies must not share a Barrel, or moving one would move the other.
    EXPECT_NE(b.GetComponent<Holder>()->target.Get(), ha->target.Get());
    // The label was copied along with the component, so both copies report as "shell".
    EXPECT_EQ(Calls(), (Strings{"shell.Awake", "shell.OnEnable", "shell.Awake", "shell.OnEnable"}));
    EXPECT_FLOAT_EQ(b.transform.Position().x, 2);

    // The component form gives the same component on the copy.
    Holder& copy = Instantiate(h, Vector3{0, 0, 0}, QuaternionIdentity());
    EXPECT_NE(&copy, &h);
    EXPECT_EQ(copy.value, 7);
}

} // namespace
