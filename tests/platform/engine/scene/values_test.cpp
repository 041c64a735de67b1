#include <gmock/gmock.h>

#include "tests/platform/engine/scene/scene_fixture.h"

using namespace scene_test;
using ::testing::ElementsAre;

namespace {

using ValuesTest = SceneTest;

TEST_F(ValuesTest, EveryKindOfValueReachesItsField) {
    ASSERT_TRUE(LoadFile("values.json")) << diag.ToString();
    GameObject& holder = Find("Holder");
    auto& e = *holder.TryGetComponent<Everything>();
    EXPECT_TRUE(e.flag);
    EXPECT_EQ(e.count, -42);
    EXPECT_FLOAT_EQ(e.speed, 2.5f);
    EXPECT_EQ(e.label, "h\xc3\xa9llo");
    EXPECT_EQ(e.v2, (Vector2{1, 2}));
    EXPECT_EQ(e.v3, (Vector3{1, 2, 3}));
    EXPECT_EQ(e.v4, (Vector4{1, 2, 3, 4}));
    EXPECT_FLOAT_EQ(e.tint.r, 1);
    EXPECT_NEAR(e.tint.g, 128 / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(e.tint.b, 0);
    EXPECT_NEAR(e.tint.a, 64 / 255.0f, 1e-6f);
    EXPECT_NEAR(e.turn.z, 0.7071068f, 1e-6f); // {x, y, z, w} lands in glm's (w, x, y, z) order
    EXPECT_NEAR(e.turn.w, 0.7071068f, 1e-6f);
    EXPECT_EQ(e.mood, Mood::Angry);
    EXPECT_THAT(e.numbers, ElementsAre(1, 2, 3));
    EXPECT_THAT(e.names.Items(), ElementsAre("a", "b"));
    EXPECT_EQ(e.weapon.name, "Shotgun");
    EXPECT_EQ(e.weapon.damage, 80);
    EXPECT_FLOAT_EQ(e.weapon.fireRate, 0.1f); // not in the file: the default at the field stays
    EXPECT_EQ(e.weapon.mood, Mood::Alert);    // an enum by number
    EXPECT_THAT(e.weapon.recoil, ElementsAre(0.5f, 1.0f));
    ASSERT_EQ(e.checkpoints.size(), 2u);
    EXPECT_EQ(e.checkpoints[0].position, (Vector3{10, 0, 0}));
    EXPECT_EQ(e.checkpoints[0].spawn.Get(), &Find("Spawns/A").transform);
    EXPECT_EQ(e.checkpoints[1].index, 2);
    EXPECT_FALSE(e.checkpoints[1].spawn);
    EXPECT_EQ(e.clip.Get(), assets.Find("Click"));
    EXPECT_EQ(e.material.Get(), assets.Find("Metal"));
}

TEST_F(ValuesTest, ObjectsTakeTheirPlacementTagLayerAndActivation) {
    ASSERT_TRUE(LoadFile("values.json")) << diag.ToString();
    GameObject& holder = Find("Holder");
    EXPECT_EQ(holder.Tag(), "Player");
    EXPECT_EQ(holder.Layer(), 5); // "UI" by name
    EXPECT_EQ(holder.transform.LocalPosition(), (Vector3{1, 2, 3}));
    EXPECT_NEAR(holder.transform.LocalEulerAngles().y, 90, 1e-3f);
    EXPECT_EQ(holder.transform.LocalScale(), (Vector3{2, 2, 2}));
    GameObject& spawns = Find("Spawns");
    EXPECT_EQ(spawns.Layer(), 4);
    EXPECT_FALSE(spawns.ActiveSelf());
    EXPECT_FALSE(Find("Spawns/B").ActiveInHierarchy());
    // A quaternion that is not of unit length is normalised as a placement.
    EXPECT_NEAR(Find("Spawns/A").transform.LocalRotation().w, 1, 1e-6f);
    EXPECT_FALSE(holder.TryGetComponent<Target>()->Enabled());
}

TEST_F(ValuesTest, NothingWakesUntilTheWholeSceneIsBuiltThenInTheCoresOrder) {
    // Holder's components wake in order; the disabled Target wakes but does not start; Spawns is inactive.
    ASSERT_TRUE(LoadFile("values.json")) << diag.ToString();
    EXPECT_THAT(Calls(), ElementsAre("Holder.Awake", "Holder.Awake"));
    engine.Step(1.0 / 60);
    EXPECT_EQ(CountInLog("Holder.Start"), 0);
    EXPECT_EQ(CountInLog("B.Awake"), 0);
}

// Only the first load of its scene in a run builds a "once" object (a persistent one a designer places).
TEST_F(ValuesTest, OnceObjectIsBuiltOnlyOnTheFirstLoadOfItsScene) {
    const char* scene = R"({"objects": [
        {"name": "Keeper", "once": true, "id": "keeper", "components": [{"type": "Target"}]},
        {"name": "Button", "components": [{"type": "Everything", "fields": {
            "other": {"ref": "#keeper"},
            "onFire": [{"target": "#keeper", "component": "Target", "operation": "Hit"}]}}]}
    ]})";
    ASSERT_TRUE(Load(scene)) << diag.ToString();
    GameObject* keeper = GameObject::Find("Keeper");
    ASSERT_NE(keeper, nullptr);
    DontDestroyOnLoad(*keeper);
    ASSERT_TRUE(Load(scene)) << diag.ToString();
    EXPECT_EQ(engine.LoadCount(1), 2);
    EXPECT_EQ(engine.FindObjectsOfType<Target>().size(), 1u); // the kept one only
    auto& button = *GameObject::Find("Button")->TryGetComponent<Everything>();
    EXPECT_FALSE(button.other); // the skipped object reads as empty, and its listener is left out
    EXPECT_EQ(button.onFire.BoundCount(), 0);
}

} // namespace
