#pragma once
// A small world for the gun's tests, built in code: a fixture host (physics, touch controls, a fresh store,
// every game type registered), boxes to shoot at, a log component that records the messages a weapon sends, and frame helpers that hold or
// release the player's buttons.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/host/game_host.h"
#include "game/combat/weapon.h"
#include "platform/engine/assets/asset_registry.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/log.h"
#include "platform/engine/particles/particle_emitter.h"
#include "platform/engine/physics/physics.h"
#include "platform/kits/touch/scripted_source.h"
#include "platform/kits/touch/touch_controls.h"
#include "tests/app/host/fixture_host.h"

namespace weapon_test {

inline constexpr double kFrame = 1.0 / 60.0;

/// Records the messages it receives, with their values, in order.
class MessageLog : public engine::Behaviour {
public:
    struct Entry {
        std::string message;
        float value = 0;
        double time = 0;
    };
    std::vector<Entry> entries;

    int Count(const std::string& message) const {
        int n = 0;
        for (const auto& e : entries)
            n += e.message == message;
        return n;
    }
    std::vector<float> Values(const std::string& message) const {
        std::vector<float> out;
        for (const auto& e : entries)
            if (e.message == message) out.push_back(e.value);
        return out;
    }
    void Add(std::string message, float value = 0) {
        entries.push_back({std::move(message), value, engine::Time::GameTime()});
    }

    static void Reflect(engine::TypeBuilder<MessageLog>& t) {
        t.Setter<float>("ChangeHealth", [](MessageLog& l, float v) { l.Add("ChangeHealth", v); })
            .Setter<float>("Damage", [](MessageLog& l, float v) { l.Add("Damage", v); })
            .Setter<float>("MultiplyDamage", [](MessageLog& l, float v) { l.Add("MultiplyDamage", v); })
            .Setter<float>("MultiplyInitialForce", [](MessageLog& l, float v) { l.Add("MultiplyInitialForce", v); });
        for (const char* m : {"OnGunworksFire", "OnGunworksLaunch", "OnGunworksBeaming", "OnGunworksStopBeaming",
                              "OnGunworksReload"})
            t.Info().operations.push_back({m, nullptr, &t.Info(), [name = std::string(m)](engine::EngineObject& o,
                                                                                            const engine::Value&) {
                                               static_cast<MessageLog&>(o).Add(name);
                                           },
                                           std::nullopt});
    }
};

class WeaponWorld {
public:
    WeaponWorld() {
        engine::TypeRegistry::Get().Register<MessageLog, engine::Behaviour>("WeaponTestLog");
        engine::AudioListener::SetPause(false);
        engine::AudioLog::Clear();
        engine::Random::InitState(11);
        for (const char* clip : {"Shot", "Reload", "Dry", "Beam"})
            assets.Create<engine::AudioClip>(clip)->length = 0.05f;
        engine.CreateScene("Weapons");
    }
    WeaponWorld(const WeaponWorld&) = delete;
    WeaponWorld& operator=(const WeaponWorld&) = delete;

    engine::AudioClip* Clip(const char* name) { return assets.Find<engine::AudioClip>(name); }

    /// A gun at the origin looking along +z (under a parent that logs its messages), with its sounds.
    Weapon& Gun(WeaponType type, const std::function<void(Weapon&)>& setup = {}) {
        engine::GameObject& holder = engine.CreateObject("Holder");
        gunLog = &holder.AddComponent<MessageLog>();
        engine::GameObject& g = engine.CreateObject("Gun");
        g.transform.SetParent(&holder.transform);
        Weapon& w = g.AddComponent<Weapon>();
        w.type = type;
        w.fireSound = Clip("Shot");
        w.reloadSound = Clip("Reload");
        w.dryFireSound = Clip("Dry");
        w.recoil = false;
        if (setup) setup(w);
        return w;
    }

    /// A static box with a message log on it.
    engine::GameObject& Box(const std::string& name, engine::Vector3 center, engine::Vector3 size,
                            const std::string& tag = "Untagged") {
        engine::GameObject& g = engine.CreateObject(name);
        g.SetTag(tag);
        g.transform.SetPosition(center);
        g.AddComponent<engine::BoxCollider>().size = size;
        g.AddComponent<MessageLog>();
        return g;
    }
    /// A wall across the aim, 10 m ahead, 20 m wide.
    engine::GameObject& Wall(const std::string& name = "Wall", float z = 10) {
        return Box(name, {0, 0, z}, {20, 20, 0.2f});
    }
    static MessageLog& LogOf(engine::GameObject& g) { return *g.TryGetComponent<MessageLog>(); }

    /// Frames with "Fire1" (and the other buttons) written before each.
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Step(kFrame);
    }
    void Hold(const char* button, bool held = true) { controls.WriteButton(button, held); }
    void Release(const char* button) { controls.WriteButton(button, false); }

    static int Plays(const char* clip) { return engine::AudioLog::Count(clip); }

    engine::LogCapture capture;
    kits::touch::ScriptedSource touchInput;
    std::unique_ptr<host::GameHost> host = host_test::OpenFixtureHost(touchInput);
    engine::Engine& engine = host->GetEngine();
    kits::touch::TouchControls& controls = host->Touch();
    engine::AssetRegistry assets;
    MessageLog* gunLog = nullptr;
};

} // namespace weapon_test
