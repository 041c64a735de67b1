// Destructible buildings: the player's shells wear them down hit by hit, the label and bar follow, and the
// last hit turns the parts into heavy debris exactly once.
#include <gtest/gtest.h>

#include "game/combat/building_destroy.h"
#include "platform/engine/render/renderers.h"
#include "tests/game/combat/combat_world.h"

namespace {

using combat_test::CombatWorld;
using combat_test::Range;

/// A building 10 m ahead with two parts, a bar on a panel, a label and a log of its destroyed event.
std::string Building(int hitPoints) {
    // fmt reads doubled braces as literal ones, and the lone {} after HitPoints is the only slot.
    // JSON added here must double its braces too, or the formatting breaks. The 6x4x6 box centred
    // at (0, 2, 10) spans z 7 to 13 and stands on the ground at y 0.
    return fmt::format(R"({{"name": "Building", "position": [0, 2, 10], "components": [
        {{"type": "BoxCollider", "fields": {{"size": [6, 4, 6]}}}},
        {{"type": "AudioSource", "fields": {{"playOnAwake": false}}}},
        {{"type": "MeshRenderer", "fields": {{"sharedMaterials": ["Intact"]}}}},
        {{"type": "BuildingDestroy", "fields": {{"HitPoints": {}, "clip": "Collapse",
          "Objects": [{{"ref": "Building/WallA"}}, {{"ref": "Building/WallB"}}],
          "_text": {{"ref": "Building/Label"}}, "UndestroyedBuilding": {{"ref": "Building"}}, "DestroyedMat": "Ruin",
          "OnDestroy": [{{"target": "Log", "component": "EventLog", "operation": "Record", "argument": "destroyed"}}]}}}}],
      "children": [
        {{"name": "WallA", "position": [-2, 0, 0], "scale": [1, 4, 6], "components": [
          {{"type": "MeshRenderer", "fields": {{"sharedMaterials": ["Intact"]}}}}]}},
        {{"name": "WallB", "position": [2, 0, 0], "scale": [1, 4, 6], "components": [
          {{"type": "MeshRenderer", "fields": {{"sharedMaterials": ["Intact"]}}}}]}},
        {{"name": "Label", "components": [{{"type": "TextMesh"}}]}},
        {{"name": "Bar", "components": [{{"type": "RectTransform"}}], "children": [
          {{"name": "Slider", "components": [{{"type": "RectTransform"}}, {{"type": "Slider"}}]}}]}}]}})",
                       hitPoints);
}

// Calls the collision handler directly, without a physics step, so one call is exactly one contact
// and its effects can be checked on return. Just the other object and its transform are filled in;
// the rest of the collision keeps its defaults.
void Touch(BuildingDestroy& building, engine::GameObject& by) {
    engine::Collision collision;
    collision.gameObject = &by;
    collision.transform = &by.transform;
    building.OnCollisionEnter(collision);
}

TEST(BuildingDestroy, CountsOnlyWeaponHitsRewritesTheLabelOnEveryContactAndFallsOnce) {
    CombatWorld w;
    // Shell and Rock carry no collider or body, so the frames run by Load cannot produce a contact
    // of their own. For this test they differ in the Weapon tag.
    w.Load(Range("", {Building(3), R"({"name": "Shell", "tag": "Weapon"})", R"({"name": "Rock"})"}));
    auto& building = *w.Find<BuildingDestroy>("Building");
    auto& label = *w.Find<engine::TextMesh>("Building/Label");
    auto& slider = *w.Find<engine::Slider>("Building/Bar/Slider");
    // The fixture sets no Health field, so the building must have filled this pointer itself by
    // the time Load returns.
    EXPECT_EQ(building.Health.Get(), &slider) << "found among the children";
    EXPECT_FALSE(label.gameObject.ActiveSelf());
    EXPECT_EQ(label.text, "Damage Reduction 150%");
    EXPECT_FLOAT_EQ(slider.maxValue, 3);
    EXPECT_FLOAT_EQ(slider.GetValue(), 3);

    engine::GameObject& shell = *w.Object("Shell");
    engine::GameObject& rock = *w.Object("Rock");
    // The rows build on one another, so their order matters. Each hit point left is worth 50% on
    // the label: 3 gives 150%, and one shell leaves 2, or 100%. The event column is a running
    // total: the last row takes the count to -1 while the total stays 1.
    struct Step {
        engine::GameObject* by;
        const char* label;
        int hitPoints;
        int destroyedEvents;
    } steps[] = {
        {&rock, "Damage Reduction 150%", 3, 0},
        {&shell, "Damage Reduction 100%", 2, 0},
        {&shell, "Damage Reduction 50%", 1, 0},
        {&rock, "Damage Reduction 50%", 1, 0},
        {&shell, "Destroyed", 0, 1},
        {&shell, "Destroyed", -1, 1},
    };
    for (const Step& s : steps) {
        Touch(building, *s.by);
        EXPECT_EQ(label.text, s.label);
        EXPECT_EQ(building.HitPoints, s.hitPoints);
        EXPECT_EQ(w.log->Count("destroyed"), s.destroyedEvents) << s.label;
    }
    EXPECT_TRUE(building.Executed);
    EXPECT_FALSE(w.Object("Building/Bar")->ActiveSelf());
    // Two shell contacts came at zero or below, so a count of one shows the collapse did not
    // repeat. The log is shared between tests; CombatWorld clears it on construction.
    EXPECT_EQ(engine::AudioLog::Count("Collapse"), 1);
    for (const char* part : {"Building/WallA", "Building/WallB"}) {
        engine::GameObject& debris = *w.Object(part);
        // The walls start with a renderer alone, so the body and the collider checked here were
        // both added by the collapse.
        auto* body = debris.TryGetComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr) << part;
        EXPECT_FLOAT_EQ(body->mass, 50000);
        EXPECT_FLOAT_EQ(body->drag, 1.5f);
        EXPECT_FLOAT_EQ(body->angularDrag, 1.5f);
        EXPECT_EQ(debris.GetComponents<engine::BoxCollider>().size(), 1u) << "added once";
        EXPECT_EQ(debris.TryGetComponent<engine::MeshRenderer>()->SharedMaterial()->Name(), "Ruin");
    }
    // The root is named by UndestroyedBuilding and not listed in Objects, so its material needs
    // its own check.
    EXPECT_EQ(w.Find<engine::MeshRenderer>("Building")->SharedMaterial()->Name(), "Ruin");
    EXPECT_EQ(w.capture.Errors(), 0) << w.ErrorLines();
}

TEST(BuildingDestroy, RealShellsFlyingIntoItBringItDownAndTheDebrisFalls) {
    CombatWorld w;
    std::vector<std::string> objects{Building(2)};
    // The shells start at z 4 and x -1 and 1, clear of each other and within the box's width. The
    // near face is at z 7, so at 40 m/s they cover the 2.9 m gap in about 0.07 s, or five frames.
    // With 2 hit points, both must count.
    for (int i = 0; i < 2; ++i)
        objects.push_back(fmt::format(
            R"({{"name": "Shell{}", "tag": "Weapon", "position": [{}, 1.5, 4], "components": [
                 {{"type": "SphereCollider", "fields": {{"radius": 0.1}}}}, {{"type": "Rigidbody", "fields": {{"useGravity": false}}}}]}})",
            i, i == 0 ? -1 : 1));
    w.Load(Range("", objects));
    // Speed is given after Load, which already runs three frames; without gravity the shells wait
    // in place until then.
    for (int i = 0; i < 2; ++i)
        w.Find<engine::Rigidbody>(fmt::format("Shell{}", i))->SetVelocity({0, 0, 40});
    w.Seconds(0.5);
    auto& building = *w.Find<BuildingDestroy>("Building");
    EXPECT_TRUE(building.Executed);
    EXPECT_EQ(w.log->Count("destroyed"), 1);
    // Read after the collapse, so the wall must still sink during the next 60 frames; debris
    // already at rest by now would fail the strict comparison.
    const float before = w.Object("Building/WallA")->transform.Position().y;
    w.Seconds(1);
    EXPECT_LT(w.Object("Building/WallA")->transform.Position().y, before) << "debris falls";
}

TEST(BuildingDestroy, WithoutItsLabelWakingEndsAtThatStep) {
    CombatWorld w;
    w.Load(Range("", {R"({"name": "Shed", "components": [{"type": "BoxCollider"}, {"type": "BuildingDestroy", "fields": {"HitPoints": 2}}]})"}));
    // The scene itself still loads, and the missing label shows up as a single logged error naming
    // the waking step.
    EXPECT_EQ(w.capture.Sink().CountContaining(engine::LogLevel::Error, "BuildingDestroy.Awake"), 1)
        << w.ErrorLines();
}

} // namespace
