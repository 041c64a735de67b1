#pragma once
// A world with one engine and helpers that place shapes; a component that logs physics callbacks.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/core/core_types.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/physics/physics_types.h"

namespace physics_test {

inline std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

/// Logs "<object>.<callback>:<other object>" for each physics callback it receives.
class ContactLog : public engine::Behaviour {
public:
    engine::Collision lastEnter;
    void OnCollisionEnter(const engine::Collision& c) override {
        lastEnter = c;
        Note("Enter", c.gameObject->Name());
    }
    void OnCollisionExit(const engine::Collision& c) override { Note("Exit", c.gameObject->Name()); }
    void OnTriggerEnter(engine::Collider& other) override { Note("TriggerEnter", other.gameObject.Name()); }
    void OnTriggerExit(engine::Collider& other) override { Note("TriggerExit", other.gameObject.Name()); }
    void Note(const char* what, const std::string& other) {
        Calls().push_back(gameObject.Name() + "." + what + ":" + other);
    }
};

struct Place {
    engine::Vector3 position{0, 0, 0};
    engine::Vector3 euler{0, 0, 0};
    engine::Vector3 scale{1, 1, 1};
};

class PhysicsFixture : public ::testing::Test {
protected:
    PhysicsFixture() {
        engine::RegisterCoreTypes();
        engine::RegisterPhysicsTypes();
        Calls().clear();
        engine.GetClock().fixedDeltaTime = 0.02f;
    }
    ~PhysicsFixture() override {
        // Process-wide settings go back to their defaults for the next test.
        engine::Physics::SetQueriesHitTriggers(true);
        for (int a = 0; a < 32; ++a)
            for (int b = 0; b < 32; ++b)
                engine::Physics::IgnoreLayerCollision(a, b, false);
    }

    engine::GameObject& Object(const std::string& name, const Place& p = {}) {
        auto& g = engine.CreateObject(name);
        g.transform.SetPosition(p.position);
        g.transform.SetEulerAngles(p.euler);
        g.transform.SetLocalScale(p.scale);
        return g;
    }
    engine::BoxCollider& Box(const std::string& name, const Place& p, engine::Vector3 size = {1, 1, 1}) {
        auto& box = Object(name, p).AddComponent<engine::BoxCollider>();
        box.size = size;
        return box;
    }
    engine::SphereCollider& Sphere(const std::string& name, const Place& p, float radius = 0.5f) {
        auto& s = Object(name, p).AddComponent<engine::SphereCollider>();
        s.radius = radius;
        return s;
    }
    /// A dynamic ball with a logger.
    engine::Rigidbody& Ball(const std::string& name, engine::Vector3 position, float radius = 0.5f) {
        auto& s = Sphere(name, {position}, radius);
        s.gameObject.AddComponent<ContactLog>();
        return s.gameObject.AddComponent<engine::Rigidbody>();
    }
    /// A static 20 x 1 x 20 ground whose top is at y = 0, with a logger.
    engine::BoxCollider& Ground(const std::string& name = "Ground") {
        auto& g = Box(name, {{0, -0.5f, 0}}, {20, 1, 20});
        g.gameObject.AddComponent<ContactLog>();
        return g;
    }
    /// Frames of one physics step each.
    void Steps(int n) { engine.StepFrames(n, 0.02); }

    engine::Engine engine;
    engine::PhysicsWorld world{engine};
};

} // namespace physics_test
