/*
 * Checks that references and event bindings written in scene data point at the right live objects.
 * The first tests load values.json and follow its references, also after their target has been
 * destroyed. The next ones load kEvents, raise the events and read the shared call log to see
 * which operations ran, in which order and with which argument. The last one makes two instances
 * of the crate template and shows that each keeps to its own objects.
 */
#include <gmock/gmock.h>

#include "tests/platform/engine/scene/scene_fixture.h"

using namespace scene_test;
using ::testing::ElementsAre;

namespace {

using ReferencesTest = SceneTest;

TEST_F(ReferencesTest, ReferencesResolveByPathIdAndComponentType) {
    ASSERT_TRUE(LoadFile("values.json")) << diag.ToString();
    auto& e = *Find("Holder").TryGetComponent<Everything>();
    GameObject& b = Find("Spawns/B");
    // Found through B's own components, so the checks below compare the resolved references with a
    // pointer obtained independently of them.
    auto* marker = b.TryGetComponent<Marker>();
    EXPECT_EQ(e.other.Get(), &Find("Spawns"));
    EXPECT_EQ(e.place.Get(), &b.transform);  // a Transform field takes the object's Transform
    EXPECT_EQ(e.target.Get(), marker);       // an id that names a component, of a derived type
    EXPECT_EQ(e.anyBehaviour.Get(), marker); // the first Target on B, as GetComponent finds it
    ASSERT_EQ(e.Panel_Refrences.size(), 3u);
    EXPECT_EQ(e.Panel_Refrences[0].Get(), &Find("Spawns/A"));
    // The null entry keeps its place in the list, so the following reference stays at index 2.
    EXPECT_FALSE(e.Panel_Refrences[1]);
    EXPECT_EQ(e.Panel_Refrences[2].Get(), &b);
    // A template stands for its root object, or a component on the root.
    EXPECT_EQ(e.prefab.Get(), crate->Root());
    EXPECT_EQ(e.prefabTarget.Get(), crate->Root()->TryGetComponent<Target>());
}

// A reference must notice the destruction by itself, without the holder being told.
TEST_F(ReferencesTest, ReferenceToAnObjectDestroyedLaterReadsEmpty) {
    ASSERT_TRUE(LoadFile("values.json")) << diag.ToString();
    auto& e = *Find("Holder").TryGetComponent<Everything>();
    // Makes sure the reference was filled to begin with. Otherwise the checks for empty below
    // would pass without proving anything.
    ASSERT_TRUE(e.place);
    Destroy(Find("Spawns/B"));
    // Read before the next step: the references to B, to its Transform and to its Marker must be
    // empty as soon as Destroy has been called. The check after the step shows that this stays so.
    EXPECT_FALSE(e.place);
    EXPECT_FALSE(e.target);
    EXPECT_FALSE(e.Panel_Refrences[2]);
    engine.Step(1.0 / 60);
    EXPECT_FALSE(e.place);
    EXPECT_THROW(e.place->Position(), ScriptError); // the game's failure rule, contained by dispatchers
}

// Addresses the same object by id ("#t") and by path ("T"). "$event" stands for the value the
// event is raised with, whereas "$literal" is passed on as ordinary text. Switching off the Target
// comes last in "onScore", after the calls that log on it.
const char* kEvents = R"({"objects": [
    {"name": "T", "id": "t", "components": [{"type": "Target"}]},
    {"name": "Door"},
    {"name": "Button", "components": [{"type": "Everything", "fields": {
        "onFire": [
            {"target": "#t", "component": "Target", "operation": "Hit"},
            {"target": "Door", "operation": "SetActive", "argument": false},
            {"target": "T", "component": "Target", "operation": "Follow", "argument": {"ref": "Door"}},
            {"target": "T", "component": "Target", "operation": "Label", "argument": "$literal"}
        ],
        "onScore": [
            {"target": "#t", "component": "Target", "operation": "Add", "argument": "$event"},
            {"target": "#t", "component": "Target", "operation": "Add", "argument": 7},
            {"target": "#t", "component": "Target", "operation": "Scale", "argument": "$event"},
            {"target": "T", "component": "Target", "operation": "enabled", "argument": false}
        ],
        "perEntry": [
            [{"target": "#t", "component": "Target", "operation": "Hit"}],
            [],
            null
        ]
    }}]}
]})";

TEST_F(ReferencesTest, RaisingABoundEventCallsEachOperationWithItsArgument) {
    ASSERT_TRUE(Load(kEvents)) << diag.ToString();
    auto& button = *Find("Button").TryGetComponent<Everything>();
    auto& target = *Find("T").TryGetComponent<Target>();
    // Removes what loading has logged, so the exact comparison below sees only the calls made by
    // the event.
    Calls().clear();
    button.onFire.Invoke();
    // The listeners run in the order of the data. SetActive leaves no entry in this log, so its
    // effect is read from Door itself. Door is already inactive when Follow receives it, and the
    // reference still resolves.
    EXPECT_THAT(Calls(), ElementsAre("T.Hit", "T.Follow(Door)", "T.Label($literal)"));
    EXPECT_FALSE(Find("Door").ActiveSelf());

    Calls().clear();
    // The 3 reaches the first Add unchanged, the second Add gets its fixed 7, and Scale receives
    // the int converted to a floating-point number, hence 3.000000.
    button.onScore.Invoke(3);
    EXPECT_THAT(Calls(), ElementsAre("T.Add(3)", "T.Add(7)", "T.Scale(3.000000)"));
    EXPECT_FALSE(target.Enabled());
}

TEST_F(ReferencesTest, EventListsMayHoldEventsWithoutListeners) {
    ASSERT_TRUE(Load(kEvents)) << diag.ToString();
    auto& button = *Find("Button").TryGetComponent<Everything>();
    // An empty list and a null both become an event without listeners. Neither is dropped, so the
    // indexes match those in the data.
    ASSERT_EQ(button.perEntry.size(), 3u);
    EXPECT_EQ(button.perEntry[0].BoundCount(), 1);
    EXPECT_TRUE(button.perEntry[1].Empty());
    EXPECT_TRUE(button.perEntry[2].Empty());
    Calls().clear();
    // Raising an event without listeners does nothing, so the three calls leave a single entry.
    for (const auto& e : button.perEntry)
        e.Invoke();
    EXPECT_THAT(Calls(), ElementsAre("T.Hit"));
}

TEST_F(ReferencesTest, TemplateInstancesAreIndependentWithTheirInnerReferencesRemapped) {
    GameObject& a = crate->Instantiate({1, 0, 0}, QuaternionIdentity());
    GameObject& b = crate->Instantiate({2, 0, 0}, QuaternionIdentity());
    auto& lidA = *a.transform.Find("Lid")->gameObject.TryGetComponent<Everything>();
    auto& lidB = *b.transform.Find("Lid")->gameObject.TryGetComponent<Everything>();
    // The three references were set inside the template to its own objects. In the instance they
    // must point to the instance's Lid, its root's Target and its root, not back into the
    // template.
    EXPECT_EQ(lidA.place.Get(), a.transform.Find("Lid"));
    EXPECT_EQ(lidA.target.Get(), a.TryGetComponent<Target>());
    EXPECT_EQ(lidA.other.Get(), &a);
    EXPECT_EQ(lidB.target.Get(), b.TryGetComponent<Target>());
    // Event bindings need the same remapping. Only the counter of the first instance may rise,
    // while the second instance and the template stay at 0.
    lidA.onFire.Invoke();
    EXPECT_EQ(a.TryGetComponent<Target>()->hits, 1);
    EXPECT_EQ(b.TryGetComponent<Target>()->hits, 0);
    EXPECT_EQ(crate->Root()->TryGetComponent<Target>()->hits, 0);
    Destroy(a);
    engine.Step(1.0 / 60);
    EXPECT_TRUE(lidB.target);                // the other instance is untouched
    EXPECT_EQ(CountInLog("Crate.Awake"), 2); // the instances woke; the template never does
}

} // namespace
