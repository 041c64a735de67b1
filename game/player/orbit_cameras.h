#pragma once
// Touch orbit views: TouchCam orbits a camera around a target at a fixed distance by one-finger (or
// mouse) drags, with an optional idle spin and limited pitch; MouseRotator turns an object a limited
// amount away from its starting local rotation, following the pointer with spring-like smoothing.

#include "game/framework/kv_behaviour.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/math/math.h"
#include "platform/engine/ui/event_system.h"

class TouchCam : public Kv::Kv_Behaviour, public engine::PointerHandler {
public:
    engine::Ref<engine::Transform> target;
    float distance = 10;
    float xSpeed = 250;
    float ySpeed = 120;
    float yMinLimit = -20;
    float yMaxLimit = 80;
    float x = 0;
    float y = 0;
    /// Constant spin while nobody drags (multiplies the yaw gain).
    float rotationSpeed = 0;
    /// Shared by every TouchCam of the engine.
    static bool& isDrag();
    float counter = 0;
    engine::Vector3 mouseUpPosition{0, 0, 0};
    engine::Vector3 mouseDownPosition{0, 0, 0};
    float xMouseMoved = 0;
    float yMouseMoved = 0;

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnPointerDown(const engine::PointerEventData& e) override;
    void OnDrag(const engine::PointerEventData& e) override;
    void OnPointerUp(const engine::PointerEventData& e) override;
    /// The release counting step, every 0.02 s after a long release.
    void CountRelease();

    static float ClampAngle(float angle, float min, float max);
    static void Reflect(engine::TypeBuilder<TouchCam>& t);

private:
    void SecondFingerCancels();
    engine::Vector3 PointerPosition() const;
};

class MouseRotator : public Kv::Kv_Behaviour {
public:
    /// Total pitch (x) and yaw (y) range, centred on the starting rotation (degrees).
    engine::Vector2 rotationRange{70, 70};
    float rotationSpeed = 10;
    float dampingTime = 0.2f;
    bool relative = true;
    engine::Vector3 targetAngles{0, 0, 0};
    engine::Vector3 followAngles{0, 0, 0};
    engine::Vector3 followVelocity{0, 0, 0};
    engine::Quaternion originalRotation = engine::QuaternionIdentity();

    void Start() override;
    void Update() override;

    /// Smooth damp of each component, speed unlimited.
    static engine::Vector3 Damp(engine::Vector3 current, engine::Vector3 target, engine::Vector3& velocity,
                                float smoothTime, float dt);
    static void Reflect(engine::TypeBuilder<MouseRotator>& t);
};
