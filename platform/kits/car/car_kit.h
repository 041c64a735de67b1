#pragma once
// The car kit's camera-side pieces, by the roles a vehicle follow camera gives them:
// - CarHoodCamera, CarWheelCamera: camera points in a vehicle's hierarchy (the hood one offers a shake fix:
//   it drops any shake offset its rig carries when the hood view starts);
// - CarCameraConfig: a vehicle's own chase distance and height;
// - CarFixedCamera: a roadside camera that may track the vehicle and moves to a new spot on request;
// - CarCinematicCamera: a camera on a pivot with its own field of view;
// - CarSettings: the kit's settings (the view-change key, the vehicle layer's name);
// - CarPlayerCollision: on the player's vehicle, it passes each of its collisions to the class-wide
//   listeners (a registration point, kept per engine; plain pointers, no allocation per collision).

#include <string>

#include "platform/engine/core/component.h"
#include "platform/engine/core/input.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/math/math.h"
#include "platform/engine/physics/collider.h"

namespace kits::car {

class CarHoodCamera final : public engine::Behaviour {
public:
    /// Times the shake fix was asked for.
    int shakeFixes = 0;
    /// Puts the first child (the rig that takes its place) back at the point, unshaken.
    void FixShake();
    static void Reflect(engine::TypeBuilder<CarHoodCamera>& t);
};

class CarWheelCamera final : public engine::Behaviour {
public:
    static void Reflect(engine::TypeBuilder<CarWheelCamera>&) {}
};

class CarCameraConfig final : public engine::Behaviour {
public:
    float distance = 6;
    float height = 2;
    static void Reflect(engine::TypeBuilder<CarCameraConfig>& t);
};

class CarFixedCamera final : public engine::Behaviour {
public:
    /// Looks at `target` every frame while set.
    bool canTrackNow = false;
    engine::Ref<engine::Transform> target;
    /// How far from the target a new spot lies (m).
    float spotDistance = 25;
    float spotHeight = 4;
    /// Spots taken so far.
    int moves = 0;

    /// Moves to a new roadside spot ahead of the target.
    void ChangePosition();
    void LateUpdate() override;
    static void Reflect(engine::TypeBuilder<CarFixedCamera>& t);
};

class CarCinematicCamera final : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> pivot;
    float targetFOV = 30;
    static void Reflect(engine::TypeBuilder<CarCinematicCamera>& t);
};

class CarSettings final : public engine::Behaviour {
public:
    engine::KeyCode changeCameraKey = engine::KeyCode::C;
    std::string vehicleLayer = "Vehicle";
    static void Reflect(engine::TypeBuilder<CarSettings>& t);
};

/// Receives the player vehicle's collisions.
class PlayerCollisionListener {
public:
    virtual ~PlayerCollisionListener() = default;
    virtual void OnPlayerCollision(const engine::Collision& collision) = 0;
};

class CarPlayerCollision final : public engine::Behaviour {
public:
    static void AddListener(PlayerCollisionListener* listener);
    static void RemoveListener(PlayerCollisionListener* listener);
    static int ListenerCount();

    void OnCollisionEnter(const engine::Collision& collision) override;
    static void Reflect(engine::TypeBuilder<CarPlayerCollision>&) {}
};

/// Registers the car kit's components.
void RegisterCarKitTypes();

} // namespace kits::car
