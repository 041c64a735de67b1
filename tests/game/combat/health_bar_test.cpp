// The combat components on the first-person kit: the health bar follows the player's hit points, and the
// enemies' death sounds play through the gameplay flow.
#include <gtest/gtest.h>

#include <string>

#include "game/combat/death_sound_relay.h"
#include "game/combat/health_bar.h"
#include "game/game_types.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/log.h"
#include "platform/engine/scene/scene_loader.h"
#include "platform/engine/ui/graphics.h"
#include "platform/kits/fps/npc.h"
#include "platform/kits/fps/player.h"

namespace {

/// A scene from inline data, loaded and woken.
class CombatWorld {
public:
    // RegisterGameTypes runs before the load because the loader has to resolve component names
    // such as "HealthBar" from the text. The scene list's lambda captures this, so a world must
    // stay where it was built.
    explicit CombatWorld(std::string text) : text_(std::move(text)) {
        RegisterGameTypes();
        // The log is static and outlives a test. The death sound tests expect exactly one record,
        // so a leftover would fail them.
        engine::AudioLog::Clear();
        for (const char* clip : {"Die0", "Die1"})
            assets.Create<engine::AudioClip>(clip)->length = 0.5f;
        engine.SetSceneList(
            {{"Gameplay", [this](engine::Scene& s) {
                  return engine::LoadSceneText(text_, "combat.json", s, {&project, &assets}, diag);
              }}});
        // A constructor cannot use ASSERT, so after a failed load the test carries on and the
        // diagnostics text is the clue to read first.
        EXPECT_TRUE(engine.LoadSceneNow(0)) << diag.ToString();
    }
    // Neither the object nor the component is checked for null, so the name must exist in the
    // scene and carry a T.
    template <class T> T& Get(std::string_view name) {
        return *engine.FindByName(name)->TryGetComponent<T>();
    }

    // Declared before the engine, so it is built first and destroyed last and is there for the
    // engine's whole lifetime.
    engine::LogCapture capture;
    engine::Engine engine;
    engine::ProjectSettings project = engine::ProjectSettings::Defaults();
    engine::AssetRegistry assets;
    engine::Diagnostics diag;

private:
    std::string text_;
};

// The maximum of 300 gives the 250 case its meaning: divided by the maximum it would be about
// 0.83, while 250 / 100 clamps to 1.
constexpr const char* kBarScene = R"({"objects": [
    {"name": "Bar", "components": [{"type": "Image"}, {"type": "HealthBar"}]},
    {"name": "Player", "components": [{"type": "FPSPlayer", "fields": {"maximumHitPoints": 300}}]}]})";

TEST(HealthBar, FillIsHitPointsOverAHundredWhateverTheMaximum) {
    struct Case {
        float hitPoints;
        float fill;
        const char* why;
    } cases[] = {
        {250, 1.0f, "a tougher player shows a full bar"},
        {100, 1.0f, "100 fills the bar"},
        {50, 0.5f, "half a bar"},
        {1, 0.01f, "a sliver"},
        {-30, 0.0f, "a dead player's negative hit points clamp to empty"},
    };
    CombatWorld w(kBarScene);
    for (const Case& c : cases) {
        w.Get<kits::fps::FPSPlayer>("Player").hitPoints = c.hitPoints;
        // The hit points are written straight into the field, so a frame has to run before the bar
        // shows them.
        w.engine.Step(1.0 / 60);
        EXPECT_FLOAT_EQ(w.Get<engine::Image>("Bar").FillAmount(), c.fill) << c.why;
        // oldHealth keeps the raw value: 250 and -30 are stored as they are, and only the fill is
        // clamped.
        EXPECT_FLOAT_EQ(w.Get<HealthBar>("Bar").oldHealth, c.hitPoints);
    }
    // The last case left the player at -30, so this damage lands on hit points already below zero.
    w.Get<kits::fps::FPSPlayer>("Player").ApplyDamage(1); // the kit's own damage path, no special case
    w.engine.Step(1.0 / 60);
    EXPECT_EQ(w.capture.Errors(), 0);
}

TEST(HealthBar, WithoutAPlayerEachFrameEndsWithOneErrorAndTheBarStays) {
    CombatWorld w(
        R"({"objects": [{"name": "Bar", "components": [{"type": "Image"}, {"type": "HealthBar"}]}]})");
    // Three frames must give three error lines: a failing update does not stop the component from
    // being updated again in the next frame.
    w.engine.StepFrames(3);
    EXPECT_FLOAT_EQ(w.Get<engine::Image>("Bar").FillAmount(), 1.0f);
    EXPECT_EQ(w.capture.Sink().CountContaining(engine::LogLevel::Error, "HealthBar.Update"), 3);
}

constexpr const char* kDeathScene = R"({"objects": [
    {"name": "Flow", "components": [{"type": "GamePlayManager", "fields": {"DieSoundSource": {"ref": "Flow/Die"}}},
                                    {"type": "DeathSoundRelay"}],
     "children": [{"name": "Die", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}}]}]},
    {"name": "Enemy", "components": [{"type": "AI"}, {"type": "CharacterDamage", "fields": {"dieSounds": ["Die0", "Die1"]}}]}]})";

TEST(DeathSoundRelay, AnEnemysDeathPlaysOneOfItsClipsOnTheFlowsSource) {
    CombatWorld w(kDeathScene);
    w.engine.Step(1.0 / 60);
    // The clip is picked at random, so either name is accepted below; the source and the play kind
    // are fixed.
    w.Get<kits::fps::CharacterDamage>("Enemy").ApplyDamageAmount(500);
    const auto& records = engine::AudioLog::Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0].clip == "Die0" || records[0].clip == "Die1") << records[0].clip;
    EXPECT_EQ(records[0].objectName, "Die");
    EXPECT_EQ(records[0].kind, engine::AudioPlayKind::OneShot);
}

TEST(DeathSoundRelay, LeavesTheKitsHookWhenDisabled) {
    CombatWorld w(kDeathScene);
    w.engine.Step(1.0 / 60);
    // Disabling the relay clears the static hook, and the kit then falls back to its own sound,
    // told apart by AtPoint instead of OneShot.
    w.Get<DeathSoundRelay>("Flow").SetEnabled(false);
    EXPECT_EQ(kits::fps::FpsHooks::DeathSounds(), nullptr);
    w.Get<kits::fps::CharacterDamage>("Enemy").ApplyDamageAmount(500);
    ASSERT_EQ(engine::AudioLog::Records().size(), 1u);
    EXPECT_EQ(engine::AudioLog::Records()[0].kind, engine::AudioPlayKind::AtPoint)
        << "the kit plays it at the body";
}

} // namespace
