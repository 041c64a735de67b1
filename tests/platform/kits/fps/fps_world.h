#pragma once
// A world for the first-person kit's tests: an engine with physics and fresh settings, the fight scene
// of data/fight.json (optionally patched), a hook log the scene's events record into, and the player's
// input record written directly by the test, frame by frame.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/engine/assets/asset_registry.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/engine_types.h"
#include "platform/engine/log/log.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/scene/scene_loader.h"
#include "platform/engine/settings/settings.h"
#include "platform/kits/fps/hooks.h"
#include "platform/kits/fps/explosive.h"
#include "platform/kits/fps/fps_kit_types.h"
#include "platform/kits/fps/movement.h"
#include "platform/kits/fps/npc.h"
#include "platform/kits/fps/player.h"
#include "platform/kits/fps/weapons.h"
#include "tests/support/record_log.h"

namespace fps_test {

inline constexpr double kFrame = 1.0 / 60.0;

/// Records what scene events bound to it say, in order.
using HookLog = testing_support::RecordLog;

/// The game's stored gun choice as the kit's hook sees it: the game keeps it under these keys.
class TestStoredGuns final : public kits::fps::StoredGuns {
public:
    int SelectedGun(int fallback) const override { return engine::Settings::GetInt("CurrentSelectedGun", fallback); }
    bool HasSilencer(int gun) const override {
        return engine::Settings::HasKey(std::to_string(gun) + "HasSilencer");
    }
};

inline std::string ReadData(const std::string& name) {
    std::ifstream in(std::string(FPS_KIT_TEST_DATA) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << "no data file " << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The text with the first `from` replaced: a designer's change to one field of the fixture.
inline std::string Patched(std::string text, const std::string& from, const std::string& to) {
    std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "fixture has no " << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

/// Every enemy that should not fire back: a fight the player cannot lose while it is being tested.
inline std::string HarmlessEnemies(std::string text) {
    for (int i = 0; i < 3; ++i)
        text = Patched(text, "\"damage\": 1}", "\"damage\": 0}");
    return text;
}

class FpsWorld {
public:
    FpsWorld() {
        engine::RegisterEngineTypes();
        kits::fps::RegisterFpsKitTypes();
        engine::TypeRegistry::Get().Register<HookLog, engine::Behaviour>("HookLog");
        engine::AudioListener::SetPause(false);
        engine::AudioLog::Clear();
        engine::Random::InitState(7);
        kits::fps::FpsHooks::SetStoredGuns(&storedGuns);
        for (const char* clip :
             {"Shot0", "Shot1", "Shot2", "Shot3", "Shot4", "Shot5", "Silenced0", "Silenced1", "Silenced2",
              "Silenced3", "Silenced4", "Silenced5", "NpcShot", "Die0", "Die1", "Boom"})
            assets.Create<engine::AudioClip>(clip)->length = 0.1f;
    }
    ~FpsWorld() { kits::fps::FpsHooks::SetStoredGuns(nullptr); }
    FpsWorld(const FpsWorld&) = delete;
    FpsWorld& operator=(const FpsWorld&) = delete;

    /// Loads the scene text and runs the first frame (starts, the first weapon selection). Stored
    /// settings must be written before.
    void Load(const std::string& text) {
        sceneText = text;
        engine.SetSceneList({{"Fight", [this](engine::Scene& s) {
                                  return engine::LoadSceneText(sceneText, "fight.json", s,
                                                               engine::LoadContext{&project, &assets}, diag);
                              }}});
        ASSERT_TRUE(engine.LoadSceneNow(0)) << diag.ToString();
        player = Find<kits::fps::FPSPlayer>("Player");
        ASSERT_NE(player, nullptr);
        player->input = &input;
        log = Find<HookLog>("Log");
        Frames(1);
    }
    void LoadFight() { Load(ReadData("fight.json")); }

    template <class T> T* Find(std::string_view name) {
        engine::GameObject* found = nullptr;
        engine.ForEachObject([&](engine::GameObject& g) {
            if (!found && !g.IsDestroyed() && g.Name() == name) found = &g;
        });
        return found ? found->TryGetComponent<T>() : nullptr;
    }
    engine::GameObject* Object(std::string_view name) {
        engine::GameObject* found = nullptr;
        engine.ForEachObject([&](engine::GameObject& g) {
            if (!found && !g.IsDestroyed() && g.Name() == name) found = &g;
        });
        return found;
    }
    kits::fps::PlayerWeapons& Weapons() { return *player->playerWeapons; }
    kits::fps::SmoothMouseLook& Look() { return *Find<kits::fps::SmoothMouseLook>("Camera"); }

    /// Runs frames; the press flags of the record last one frame, as the game's input makes them.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.Step(kFrame);
            ClearPresses();
        }
    }
    /// Real seconds of frames.
    void Seconds(double s) { Frames(static_cast<int>(s / kFrame + 0.5)); }
    /// Frames until this much game time has passed (slower under bullet time).
    void StepGameSeconds(double s) {
        const double end = engine::Time::GameTime() + s;
        while (engine::Time::GameTime() < end - 1e-9)
            Frames(1);
    }
    /// One frame with the flag pressed.
    void Press(bool kits::fps::PlayerInput::*flag) {
        input.*flag = true;
        Frames(1);
    }
    /// Turns the view so that it looks at the point level with the eye (one frame of look input).
    void TurnTowards(engine::Vector3 point) {
        engine::Vector3 eye = Look().transform.Position();
        float yaw = std::atan2(point.x - eye.x, point.z - eye.z) * engine::Rad2Deg;
        input.lookX = engine::DeltaAngle(Look().rotationX, yaw) / Look().sensitivityX;
        Frames(1);
        input.lookX = 0;
    }
    /// Holds fire until the NPC is dead or the time is up.
    void ShootUntilDead(const std::string& npc, double maxSeconds = 5) {
        auto* target = Find<kits::fps::CharacterDamage>(npc);
        ASSERT_NE(target, nullptr);
        TurnTowards(target->transform.Position());
        input.fireHold = true;
        for (int i = 0; i < static_cast<int>(maxSeconds / kFrame) && !target->dead; ++i)
            Frames(1);
        input.fireHold = false;
    }

    engine::LogCapture capture;
    TestStoredGuns storedGuns;
    engine::Engine engine;
    engine::PhysicsWorld physics{engine};
    engine::ScopedSettings settings;
    engine::AssetRegistry assets;
    engine::ProjectSettings project = engine::ProjectSettings::Defaults();
    engine::Diagnostics diag;
    std::string sceneText;
    kits::fps::PlayerInput input;
    kits::fps::FPSPlayer* player = nullptr;
    HookLog* log = nullptr;

private:
    void ClearPresses() {
        input.firePress = input.reloadPress = input.jumpPress = input.zoomPress = input.usePress = false;
        input.bulletTimePress = input.selectNextPress = input.selectPrevPress = false;
        for (bool* b : {&input.selectWeap0Press, &input.selectWeap1Press, &input.selectWeap2Press,
                        &input.selectWeap3Press, &input.selectWeap4Press, &input.selectWeap5Press})
            *b = false;
    }
};

} // namespace fps_test
