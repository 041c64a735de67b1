#pragma once
// A world for tank tests: an engine with physics and touch controls, a flat ground (optionally a ramp),
// and tanks built in code the way the levels lay them out: a hull body on suspension, a turret, a gun
// pivot, a muzzle and a gun-camera point; shells as templates.

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/core/engine.h"
#include "platform/engine/engine_types.h"
#include "platform/engine/log/log.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/camera.h"
#include "platform/kits/tank/tank_camera.h"
#include "platform/kits/tank/tank_controller.h"
#include "platform/kits/tank/tank_gun.h"
#include "platform/kits/tank/tank_joystick.h"
#include "platform/kits/tank/tank_kit_types.h"
#include "platform/kits/touch/scripted_source.h"
#include "platform/kits/touch/touch_controls.h"

namespace tank_test {

inline constexpr double kFrame = 1.0 / 60.0;

struct Tank {
    kits::tank::TankController* controller = nullptr;
    kits::tank::TankGunController* gun = nullptr;
    engine::Rigidbody* body = nullptr;
    engine::Transform* turret = nullptr;
    engine::Transform* barrel = nullptr;
    engine::Transform* muzzle = nullptr;
    engine::Transform& Root() const { return controller->transform; }
};

class TankWorld {
public:
    TankWorld() {
        engine::RegisterEngineTypes();
        kits::tank::RegisterTankKitTypes();
        engine::Random::InitState(3);
        controls.AddSource(&script);
    }
    ~TankWorld() { controls.RemoveSource(&script); }
    TankWorld(const TankWorld&) = delete;
    TankWorld& operator=(const TankWorld&) = delete;

    engine::GameObject& Object(const std::string& name, engine::Vector3 at = {0, 0, 0},
                               engine::Transform* parent = nullptr) {
        auto& g = engine.CreateObject(name);
        if (parent) g.transform.SetParent(parent, false);
        g.transform.SetLocalPosition(at);
        return g;
    }
    engine::BoxCollider& Box(const std::string& name, engine::Vector3 at, engine::Vector3 size,
                             engine::Transform* parent = nullptr) {
        auto& box = Object(name, at, parent).AddComponent<engine::BoxCollider>();
        box.size = size;
        return box;
    }
    /// A 400 m square ground with its top at y = 0.
    void Ground() { Box("Ground", {0, -0.5f, 0}, {400, 1, 400}); }
    /// A ramp rising along +z at `degrees`, its foot at z = footZ, 12 m wide.
    engine::BoxCollider& Ramp(float degrees, float footZ, float length = 40) {
        const float a = degrees * engine::Deg2Rad;
        // A thick slab whose top face passes through (0, 0, footZ).
        const engine::Vector3 centre{0, std::sin(a) * length / 2 - std::cos(a) * 1.0f,
                                     footZ + std::cos(a) * length / 2 + std::sin(a) * 1.0f};
        auto& ramp = Box("Ramp", centre, {12, 2, length});
        ramp.transform.SetEulerAngles({-degrees, 0, 0});
        return ramp;
    }
    /// A shell template: a small fast body tagged "Weapon" with a TankShell.
    engine::GameObject& ShellTemplate() {
        auto& t = engine.CreateTemplate("Shell");
        t.AddComponent<engine::SphereCollider>().radius = 0.1f;
        t.AddComponent<engine::Rigidbody>().mass = 10;
        t.AddComponent<kits::tank::TankShell>();
        return t;
    }
    Tank MakeTank(const std::string& name, engine::Vector3 at, bool withGun = true) {
        Tank tank;
        auto& root = Object(name, at);
        tank.body = &root.AddComponent<engine::Rigidbody>();
        tank.body->mass = 30000;
        Box(name + "Hull", {0, 0.9f, 0}, {3, 1, 6}, &root.transform);
        tank.controller = &root.AddComponent<kits::tank::TankController>();
        tank.turret = &Box(name + "Turret", {0, 1.7f, 0}, {2, 0.6f, 2.5f}, &root.transform).transform;
        tank.barrel = &Object(name + "Gun", {0, 0.1f, 1.2f}, tank.turret).transform;
        tank.muzzle = &Object(name + "Muzzle", {0, 0, 3}, tank.barrel).transform;
        Object(name + "GunCamera", {0, 0.5f, 0.3f}, tank.turret).AddComponent<kits::tank::Armour_GunCamera>();
        if (withGun) {
            tank.gun = &root.AddComponent<kits::tank::TankGunController>();
            tank.gun->turret = tank.turret;
            tank.gun->barrel = tank.barrel;
            tank.gun->muzzle = tank.muzzle;
            kits::tank::TankAmmunition ap;
            ap.shell = &ShellTemplate();
            tank.gun->ammunition.push_back(ap);
        }
        return tank;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Step(kFrame);
    }
    void Seconds(double s) { Frames(static_cast<int>(s / kFrame + 0.5)); }

    engine::LogCapture capture;
    engine::Engine engine;
    engine::PhysicsWorld physics{engine};
    kits::touch::TouchControls controls{engine};
    kits::touch::ScriptedSource script;
};

} // namespace tank_test
