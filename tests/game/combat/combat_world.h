#pragma once
// A small firing range for the combat tests: a fixture host (physics, fresh settings, every game type
// registered, the kits' hooks connected), the player (camera, one hit-scan gun) at the origin facing +z, and soldiers built from one
// helper with the hit-zone children every level uses (Head, Torso, ArmL, ArmR, LegL, LegR).

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/host/game_host.h"
#include "platform/engine/assets/asset_registry.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/random.h"
#include "platform/engine/log/log.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/scene/scene_loader.h"
#include "platform/engine/settings/settings.h"
#include "platform/kits/fps/movement.h"
#include "platform/kits/fps/npc.h"
#include "platform/kits/fps/player.h"
#include "platform/kits/fps/weapons.h"
#include "tests/support/record_log.h"
#include "platform/kits/touch/scripted_source.h"
#include "tests/app/host/fixture_host.h"

namespace combat_test {

inline constexpr double kFrame = 1.0 / 60.0;

/// Records what scene events bound to it say, in order.
using EventLog = testing_support::RecordLog;

/// The text with the first `from` replaced: a change to one part of a fixture.
inline std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "fixture has no " << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

/// Options of one soldier.
struct SoldierSpec {
    std::string name;
    float x = 0;
    float z = 10;
    int faction = 2;
    float hitPoints = 100;
    /// Extra components on the Torso (for instance the auto-aim marker), as JSON list items.
    std::string torsoExtra;
    /// The soldier's AI stands still and never shoots back unless asked.
    bool attacks = false;
};

/// A soldier root at (x, 1, z) with the kit's NPC components and six hit zones: head x4 with the
/// head-shot clip, torso x1, limbs x0.5.
inline std::string Soldier(const SoldierSpec& s) {
    const std::string attack =
        s.attacks ? R"({"type": "NPCAttack", "fields": {"damage": 1}},)" : std::string();
    auto zone = [](const char* name, const char* pos, const char* shape, float multiplier,
                   const std::string& extra) {
        return fmt::format(
            R"({{"name": "{}", "position": {}, "components": [{}, {{"type": "LocationDamage", "fields": {{"damageMultiplier": {}{}}}}}{}]}})",
            name, pos, shape, multiplier,
            std::string(name) == "Head" ? R"(, "headShot": "HeadShot", "sloMoKillChance": 0)" : "", extra);
    };
    const std::string torsoExtra = s.torsoExtra.empty() ? std::string() : ", " + s.torsoExtra;
    return fmt::format(
        R"({{"name": "{}", "tag": "Enemy", "position": [{}, 1, {}], "rotation": [0, 180, 0], "components": [
          {{"type": "AI", "fields": {{"factionNum": {}, "sightRange": 0}}}}, {}
          {{"type": "CharacterDamage", "fields": {{"hitPoints": {}, "onDie": [
            {{"target": "Log", "component": "EventLog", "operation": "Record", "argument": "{} died"}}]}}}}],
         "children": [{}, {}, {}, {}, {}, {}]}})",
        s.name, s.x, s.z, s.faction, attack, s.hitPoints, s.name,
        zone("Head", "[0, 0.75, 0]", R"({"type": "SphereCollider", "fields": {"radius": 0.15}})", 4, ""),
        zone("Torso", "[0, 0.25, 0]", R"({"type": "BoxCollider", "fields": {"size": [0.5, 0.6, 0.3]}})", 1,
             torsoExtra),
        zone("ArmL", "[-0.35, 0.25, 0]", R"({"type": "BoxCollider", "fields": {"size": [0.15, 0.6, 0.15]}})",
             0.5, ""),
        zone("ArmR", "[0.35, 0.25, 0]", R"({"type": "BoxCollider", "fields": {"size": [0.15, 0.6, 0.15]}})",
             0.5, ""),
        zone("LegL", "[-0.12, -0.5, 0]", R"({"type": "BoxCollider", "fields": {"size": [0.18, 0.9, 0.18]}})",
             0.5, ""),
        zone("LegR", "[0.12, -0.5, 0]", R"({"type": "BoxCollider", "fields": {"size": [0.18, 0.9, 0.18]}})",
             0.5, ""));
}

/// The player at the origin (camera 0.7 above, looking up at the sky until a test aims; one gun of 25
/// damage), with extra components on the
/// player's object and extra root objects.
inline std::string Range(const std::string& playerExtra, const std::vector<std::string>& objects) {
    std::string text = R"({"objects": [
      {"name": "Log", "components": [{"type": "EventLog"}]},
      {"name": "Ground", "position": [0, -0.5, 0], "components": [
        {"type": "BoxCollider", "fields": {"size": [300, 1, 300]}}]},
      {"name": "Player", "tag": "Player", "position": [0, 1, 0], "components": [
        {"type": "Rigidbody", "fields": {"mass": 70, "isKinematic": true}},
        {"type": "CapsuleCollider", "fields": {"radius": 0.4, "height": 2}},
        {"type": "FPSPlayer", "fields": {"crosshairImage": {"ref": "Canvas/Crosshair"},
          "onSlowMotionKill": [{"target": "Log", "component": "EventLog", "operation": "Record", "argument": "slow motion"}]}})";
    if (!playerExtra.empty()) text += ",\n        " + playerExtra;
    text += R"(
      ], "children": [
        {"name": "Camera", "tag": "MainCamera", "position": [0, 0.7, 0], "components": [
          {"type": "Camera"}, {"type": "SmoothMouseLook", "fields": {"smoothTime": 0, "rotationY": 40}}], "children": [
          {"name": "Weapons", "components": [{"type": "PlayerWeapons", "fields": {"weaponOrder": [{"ref": "#gun0"}], "switchFrames": 1}}],
           "children": [
            {"name": "Gun", "id": "gun0", "components": [
              {"type": "WeaponBehavior", "fields": {"damage": 25, "spread": 0, "fireRate": 0.1, "fireSound": "Shot"}}]}]}]}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
        {"name": "Crosshair", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]})";
    for (const std::string& object : objects)
        text += ",\n      " + object;
    text += "\n]}";
    return text;
}

class CombatWorld {
public:
    CombatWorld() {
        engine::TypeRegistry::Get().Register<EventLog, engine::Behaviour>("EventLog");
        engine::AudioListener::SetPause(false);
        engine::AudioLog::Clear();
        engine::Random::InitState(11);
        // The range's one gun; the weapon set would pick gun 4 when nothing is stored.
        engine::Settings::SetInt("CurrentSelectedGun", 0);
        for (const char* tag : {"Enemy", "Flesh", "Weapon"})
            project.tags.emplace_back(tag);
        for (const char* clip : {"Shot", "HeadShot", "Collapse", "Boom"})
            assets.Create<engine::AudioClip>(clip)->length = 0.1f;
        for (const char* material : {"Intact", "Ruin"})
            assets.Create<engine::Material>(material);
    }
    CombatWorld(const CombatWorld&) = delete;
    CombatWorld& operator=(const CombatWorld&) = delete;

    /// A template asset from one object's JSON (written like a scene object), for fields to name.
    void Template(const std::string& name, const std::string& objectJson) {
        auto* asset = assets.Create<engine::TemplateAsset>(name);
        engine::Diagnostics templateDiag;
        asset->SetRoot(engine::LoadTemplateText("{\"root\": " + objectJson + "}", name + ".json",
                                                engine::LoadContext{&project, &assets}, templateDiag, name));
        ASSERT_FALSE(templateDiag.HasErrors()) << templateDiag.ToString();
    }

    /// Loads the scene and runs the first frames (starts, the weapon selection).
    void Load(std::string text) {
        sceneText = std::move(text);
        engine.SetSceneList({{"Range", [this](engine::Scene& s) {
                                  return engine::LoadSceneText(sceneText, "range.json", s,
                                                               engine::LoadContext{&project, &assets}, diag);
                              }}});
        ASSERT_TRUE(engine.LoadSceneNow(0)) << diag.ToString();
        player = Find<kits::fps::FPSPlayer>("Player");
        log = Find<EventLog>("Log");
        ASSERT_NE(player, nullptr);
        player->input = &input;
        Frames(3);
    }

    engine::GameObject* Object(std::string_view path) {
        engine::GameObject* found = nullptr;
        engine.ForEachObject([&](engine::GameObject& g) {
            if (!found && !g.IsDestroyed() && (g.Path() == path || g.Name() == path)) found = &g;
        });
        return found;
    }
    template <class T> T* Find(std::string_view path) {
        engine::GameObject* g = Object(path);
        return g ? g->TryGetComponent<T>() : nullptr;
    }
    kits::fps::CharacterDamage& Npc(std::string_view name) { return *Find<kits::fps::CharacterDamage>(name); }
    kits::fps::WeaponBehavior& Gun() { return *Find<kits::fps::WeaponBehavior>("Gun"); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Step(kFrame);
    }
    void Seconds(double s) { Frames(static_cast<int>(s / kFrame + 0.5)); }

    /// Turns the view straight at a world point (applied in the next frame).
    void Aim(engine::Vector3 point) {
        auto* look = Find<kits::fps::SmoothMouseLook>("Camera");
        const engine::Vector3 d = point - look->transform.Position();
        look->rotationX = std::atan2(d.x, d.z) * engine::Rad2Deg;
        look->rotationY = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * engine::Rad2Deg;
        Frames(1);
    }
    /// Aims at the named part of a soldier ("Enemy1/Head").
    void AimAt(std::string_view path) { Aim(Object(path)->transform.Position()); }

    /// Every error line so far, for failure messages.
    std::string ErrorLines() const {
        std::string out;
        for (const auto& r : capture.Records())
            if (r.level == engine::LogLevel::Error) out += r.message + "\n";
        return out;
    }

    engine::LogCapture capture;
    // Every game type, the kits' hooks (the weapon set reads the stored gun through one), a fresh store and
    // the physics world, as the game has them.
    kits::touch::ScriptedSource touchInput;
    std::unique_ptr<host::GameHost> host = host_test::OpenFixtureHost(touchInput);
    engine::Engine& engine = host->GetEngine();
    engine::AssetRegistry assets;
    engine::ProjectSettings project = engine::ProjectSettings::Defaults();
    engine::Diagnostics diag;
    std::string sceneText;
    kits::fps::PlayerInput input;
    kits::fps::FPSPlayer* player = nullptr;
    EventLog* log = nullptr;
};

} // namespace combat_test
