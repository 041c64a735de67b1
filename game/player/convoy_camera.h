#pragma once
// Convoy_Camera_Generic: the follow camera of a player vehicle driven through the tank kit's vehicle
// controller, with six views (chase, hood, wheel, roadside, cinematic, top), drag orbit where enabled,
// view cycling, the chase view pulled in front of obstacles, collision shake and a field of view that
// widens with speed. It uses the car kit's camera points, cameras, settings and player-collision event.
//
// Rig: the component's object; `pivot` is its child and carries the shake (and, in the top view, the
// distance); the camera sits under the pivot. Per frame: at most one line cast, no allocation.

#include "game/framework/kv_behaviour.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/math/math.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/ui/event_system.h"
#include "platform/kits/car/car_kit.h"
#include "platform/kits/tank/tank_controller.h"

class Convoy_Camera_Generic : public Kv::Kv_Behaviour, public kits::car::PlayerCollisionListener {
public:
    enum class CameraMode : int { TPS = 0, FPS = 1, WHEEL = 2, FIXED = 3, CINEMATIC = 4, TOP = 5 };

    engine::Ref<kits::car::CarSettings> ConvoySettingsInstance;
    bool isRendering = true;
    engine::Ref<kits::tank::TankController> playerCar;
    engine::Ref<engine::Rigidbody> playerRigid;
    /// Smoothed vehicle speed, km/h.
    float playerSpeed = 0;
    /// The vehicle's velocity in its own axes, m/s.
    engine::Vector3 playerVelocity{0, 0, 0};
    engine::Ref<engine::Camera> thisCam;
    engine::Ref<engine::GameObject> pivot;
    CameraMode cameraMode = CameraMode::TPS;
    CameraMode lastCameraMode = CameraMode::TPS;
    bool useTopCameraMode = false;
    bool useHoodCameraMode = true;
    bool useOrbitInTPSCameraMode = false;
    bool useOrbitInHoodCameraMode = false;
    bool useWheelCameraMode = true;
    bool useFixedCameraMode = false;
    bool useCinematicCameraMode = false;
    bool useOrthoForTopCamera = false;
    bool useOcclusion = true;
    int occlusionLayerMask = engine::Physics::AllLayers;
    bool useAutoChangeCamera = false;
    float autoChangeCameraTimer = 0;
    engine::Vector3 topCameraAngle{45, 45, 0};
    float distanceOffset = 0;
    float maximumZDistanceOffset = 10;
    float topCameraDistance = 100;
    engine::Vector3 targetPosition{0, 0, 0};
    engine::Vector3 lastFollowerPosition{0, 0, 0};
    engine::Vector3 lastTargetPosition{0, 0, 0};
    int direction = 1;
    int lastDirection = 1;
    float TPSDistance = 6;
    float TPSHeight = 2;
    float TPSRotationDamping = 5;
    float TPSTiltMaximum = 15;
    float TPSTiltMultiplier = 2;
    float TPSTiltAngle = 0;
    float TPSYawAngle = 0;
    float TPSPitchAngle = 7;
    float targetFieldOfView = 60;
    float TPSMinimumFOV = 50;
    float TPSMaximumFOV = 70;
    float hoodCameraFOV = 60;
    float wheelCameraFOV = 60;
    float minimumOrtSize = 10;
    float maximumOrtSize = 20;
    int cameraSwitchCount = 0;
    engine::Ref<kits::car::CarHoodCamera> hoodCam;
    engine::Ref<kits::car::CarWheelCamera> wheelCam;
    engine::Ref<kits::car::CarFixedCamera> fixedCam;
    engine::Ref<kits::car::CarCinematicCamera> cinematicCam;
    engine::Vector3 collisionVector{0, 0, 0};
    engine::Vector3 collisionPos{0, 0, 0};
    engine::Quaternion collisionRot = engine::QuaternionIdentity();
    float index = 0;
    engine::Quaternion orbitRotation = engine::QuaternionIdentity();
    float orbitX = 0;
    float orbitY = 0;
    float minOrbitY = -20;
    float maxOrbitY = 80;
    float orbitXSpeed = 7.5f;
    float orbitYSpeed = 5;
    float orbitResetTimer = 0;
    engine::Quaternion currentRotation = engine::QuaternionIdentity();
    engine::Quaternion wantedRotation = engine::QuaternionIdentity();

    /// Follows the tank-kit vehicle controller on that object; an object without one leaves no target.
    void SetTarget(engine::GameObject& player);
    void RemoveTarget();
    /// The next view of the cycle.
    void ChangeCamera();
    /// This view, from the next late step.
    void ChangeCamera(CameraMode mode);
    void ToggleCamera(bool state);
    void OnDrag(const engine::PointerEventData& data);
    /// Orbit input by a drag movement (pixels).
    void OnDrag(engine::Vector2 delta);
    /// Shake from a hard hit on the player's vehicle.
    void OnPlayerCollision(const engine::Collision& collision) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;
    ~Convoy_Camera_Generic() override;

    static void Reflect(engine::TypeBuilder<Convoy_Camera_Generic>& t);

private:
    void TakeUpTarget();
    void ResetView();
    void Chase();
    void Orbit();
    void Hood();
    void Wheel();
    void Fixed();
    void Cinematic();
    void Top();
    engine::Vector3 SmoothApproach(engine::Vector3 pastPosition, engine::Vector3 pastTarget,
                                   engine::Vector3 target, float rate) const;
    void OccludeRay(engine::Vector3 from);
    bool Occluding(engine::Vector3 from);
    /// The nearest solid hit on the line that is not the vehicle's own.
    const engine::RaycastHit* CastLine(engine::Vector3 from, engine::Vector3 to, int mask);
    bool InVehicle(const engine::Collider& c) const;

    struct HitScratch {
        std::vector<engine::RaycastHit> items;
        HitScratch() = default;
        HitScratch(const HitScratch&) {}
        HitScratch& operator=(const HitScratch&) { return *this; }
    } hits_;
    bool subscribed_ = false;
};
