// Sections: target and events · per frame · late step and the view cycle · reset of the view · views ·
// smooth approach and obstacles · collision shake · reflection
#include "game/player/convoy_camera.h"

#include <cmath>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/script_error.h"
#include "platform/kits/touch/touch_controls.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

// These overloads let floats, vectors and rotations be blended under one name.
float Lerp(float a, float b, float t) {
    return engine::Lerp(a, b, t);
}
Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    return engine::Lerp(a, b, t);
}
/// The four components interpolated, then normalised; t clamped.
Quaternion Lerp(Quaternion a, Quaternion b, float t) {
    // A factor such as 5 * dt passes 1 once a frame takes over 0.2 s; the clamp then lands on b
    // instead of overshooting.
    t = engine::Clamp01(t);
    Quaternion q{a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    return engine::Normalized(q);
}
// Compares the squared length, so anything shorter than about 0.00001 counts as zero.
bool IsZero(Vector3 v) {
    return engine::SqrLength(v) < 1e-10f;
}

} // namespace

// --- Target and events -------------------------------------------------------------------------------

Convoy_Camera_Generic::~Convoy_Camera_Generic() {
    // Covers destruction while still subscribed, so the collision source isn't left holding a
    // pointer to a dead camera.
    if (subscribed_) kits::car::CarPlayerCollision::RemoveListener(this);
}

void Convoy_Camera_Generic::Awake() {
    thisCam = gameObject.GetComponentInChildren<engine::Camera>(true);
    ConvoySettingsInstance = engine::FindObjectOfType<kits::car::CarSettings>(true);
    // LateUpdate reads the change key from these settings without a check, so a scene lacking them
    // is stopped here.
    if (!ConvoySettingsInstance) throw engine::ScriptError("the scene has no car kit settings");
}

void Convoy_Camera_Generic::OnEnable() {
    kits::car::CarPlayerCollision::AddListener(this);
    subscribed_ = true;
    // Seeds the smoothing history with the camera's own place, so SmoothApproach doesn't start
    // from positions kept from before the camera was disabled.
    lastFollowerPosition = transform.Position();
    lastTargetPosition = transform.Position();
}

void Convoy_Camera_Generic::OnDisable() {
    kits::car::CarPlayerCollision::RemoveListener(this);
    subscribed_ = false;
}

void Convoy_Camera_Generic::SetTarget(engine::GameObject& player) {
    playerCar = player.GetComponent<kits::tank::TankController>();
    TakeUpTarget();
}

void Convoy_Camera_Generic::RemoveTarget() {
    // Hood and wheel views make the camera a child of the vehicle, so it is detached before the
    // vehicle is forgotten. With both references empty, LateUpdate does nothing until a new target
    // is set.
    transform.SetParent(nullptr, true);
    playerCar = {};
    playerRigid = {};
}

// Runs from SetTarget and again from Update while the car or its rigidbody is missing. Hood and
// wheel mounts come from the vehicle, fixed and cinematic ones from the scene; ChangeCamera passes
// over a view whose mount wasn't found.
void Convoy_Camera_Generic::TakeUpTarget() {
    if (!playerCar) return;
    engine::GameObject& vehicle = playerCar->gameObject;
    if (auto* config = vehicle.TryGetComponent<kits::car::CarCameraConfig>()) {
        TPSDistance = config->distance;
        TPSHeight = config->height;
    }
    playerRigid = vehicle.GetComponent<engine::Rigidbody>();
    hoodCam = vehicle.GetComponentInChildren<kits::car::CarHoodCamera>();
    wheelCam = vehicle.GetComponentInChildren<kits::car::CarWheelCamera>();
    fixedCam = engine::FindObjectOfType<kits::car::CarFixedCamera>();
    cinematicCam = engine::FindObjectOfType<kits::car::CarCinematicCamera>();
    ResetView();
}

void Convoy_Camera_Generic::ToggleCamera(bool state) {
    isRendering = state;
}

void Convoy_Camera_Generic::OnDrag(const engine::PointerEventData& data) {
    OnDrag(data.delta);
}

void Convoy_Camera_Generic::OnDrag(engine::Vector2 delta) {
    // With a speed of 10, a drag of 50 adds 50 * 10 * 0.02 = 10 degrees. The vertical part is
    // subtracted, so a positive delta.y lowers orbitY.
    orbitX += delta.x * orbitXSpeed * 0.02f;
    orbitY -= delta.y * orbitYSpeed * 0.02f;
    // Each drag restarts the two-second wait after which Orbit returns the view to centre.
    orbitResetTimer = 0;
}

// --- Per frame ---------------------------------------------------------------------------------------

void Convoy_Camera_Generic::Update() {
    engine::GameObject& lens = thisCam->gameObject;
    if (!isRendering) {
        if (lens.ActiveInHierarchy()) lens.SetActive(false);
        return;
    }
    if (!lens.ActiveInHierarchy()) lens.SetActive(true);
    if (!playerCar || !playerRigid) {
        TakeUpTarget();
        return;
    }
    const float dt = engine::Time::DeltaTime();
    playerSpeed = Lerp(playerSpeed, playerCar->Speed(), 5 * dt);
    // In the car's own axes x is sideways speed, which Chase turns into tilt and Hood into a turn
    // of the lens.
    playerVelocity = playerCar->transform.InverseTransformDirection(playerRigid->Velocity());
    // Falls by 5 a second, so the 10 set by a collision is used up in two seconds. Chase feeds it
    // to a cosine to make the field of view swing.
    if (index > 0) index -= 5 * dt;
    // Views only set a goal; easing towards it here makes a change of view zoom instead of jump.
    thisCam->fieldOfView = Lerp(thisCam->fieldOfView, targetFieldOfView, 5 * dt);
}

// --- Late step and the view cycle --------------------------------------------------------------------

void Convoy_Camera_Generic::LateUpdate() {
    if (!playerCar || !playerRigid || !playerCar->gameObject.ActiveSelf()) return;
    switch (cameraMode) {
    case CameraMode::TPS:
        Chase();
        // Orbit follows the view's placement, so the angles it clamps or resets are used from the
        // next frame on.
        if (useOrbitInTPSCameraMode) Orbit();
        break;
    case CameraMode::FPS:
        Hood();
        if (useOrbitInHoodCameraMode) Orbit();
        break;
    case CameraMode::WHEEL:
        Wheel();
        break;
    case CameraMode::FIXED:
        Fixed();
        break;
    case CameraMode::CINEMATIC:
        Cinematic();
        break;
    case CameraMode::TOP:
        Top();
        break;
    }
    // Compared after the view has run, because Wheel and Cinematic may fall back to the chase view
    // themselves and are then reset in the same step. A change made by the key or timer below is
    // noticed in the next late step.
    if (cameraMode != lastCameraMode) ResetView();
    lastCameraMode = cameraMode;
    autoChangeCameraTimer += engine::Time::DeltaTime();
    if (engine::Input::GetKeyDown(ConvoySettingsInstance->changeCameraKey)) ChangeCamera();
    if (useAutoChangeCamera && autoChangeCameraTimer > 10) {
        autoChangeCameraTimer = 0;
        ChangeCamera();
    }
}

void Convoy_Camera_Generic::ChangeCamera() {
    // Ends at the latest at 0, the chase view.
    for (;;) {
        // The count is kept apart from cameraMode, so choosing a mode directly doesn't move it.
        // From 1, with no wheel or fixed camera but a cinematic one allowed and found, it passes 2
        // and 3 and stops at 4.
        cameraSwitchCount = cameraSwitchCount + 1 >= 6 ? 0 : cameraSwitchCount + 1;
        switch (cameraSwitchCount) {
        case 0:
            cameraMode = CameraMode::TPS;
            return;
        case 1:
            // The return leaves the loop with the new mode, whereas the break leaves only the
            // switch, and the loop tries the next view.
            if (useHoodCameraMode && hoodCam) return void(cameraMode = CameraMode::FPS);
            break;
        case 2:
            if (useWheelCameraMode && wheelCam) return void(cameraMode = CameraMode::WHEEL);
            break;
        case 3:
            if (useFixedCameraMode && fixedCam) return void(cameraMode = CameraMode::FIXED);
            break;
        case 4:
            if (useCinematicCameraMode && cinematicCam) return void(cameraMode = CameraMode::CINEMATIC);
            break;
        case 5:
            if (useTopCameraMode) return void(cameraMode = CameraMode::TOP);
            break;
        }
    }
}

void Convoy_Camera_Generic::ChangeCamera(CameraMode mode) {
    // Only the mode is stored; LateUpdate sees that it differs from the last one and calls
    // ResetView.
    cameraMode = mode;
}

// --- Reset of the view -------------------------------------------------------------------------------

void Convoy_Camera_Generic::ResetView() {
    // Tracking is switched off for whichever view comes next, and the FIXED case alone turns it on
    // again.
    if (fixedCam) fixedCam->canTrackNow = false;
    TPSTiltAngle = 0;
    // Clears any shake still in progress, so a hit taken in the chase view doesn't carry over into
    // the next one.
    collisionPos = {0, 0, 0};
    collisionRot = engine::QuaternionIdentity();
    engine::Transform& lens = thisCam->transform;
    engine::Transform& shake = pivot->transform;
    lens.SetLocalPosition({0, 0, 0});
    lens.SetLocalRotation(engine::QuaternionIdentity());
    shake.SetLocalPosition(collisionPos);
    shake.SetLocalRotation(collisionRot);
    lastFollowerPosition = transform.Position();
    lastTargetPosition = targetPosition;
    orbitX = 0;
    orbitY = 0;
    thisCam->orthographic = false;

    // Zero local position and rotation make the camera take over the mount's pose exactly and then
    // move with it.
    auto childAtZero = [this](engine::Transform& parent) {
        transform.SetParent(&parent, false);
        transform.SetLocalPosition({0, 0, 0});
        transform.SetLocalRotation(engine::QuaternionIdentity());
    };
    switch (cameraMode) {
    case CameraMode::TPS:
        // Chase places the camera in world space, so it must leave any mount it was attached to.
        transform.SetParent(nullptr, true);
        targetFieldOfView = TPSMaximumFOV;
        break;
    case CameraMode::FPS:
        childAtZero(hoodCam->transform);
        targetFieldOfView = hoodCameraFOV;
        hoodCam->FixShake();
        break;
    case CameraMode::WHEEL:
        childAtZero(wheelCam->transform);
        targetFieldOfView = wheelCameraFOV;
        break;
    case CameraMode::FIXED:
        childAtZero(fixedCam->transform);
        targetFieldOfView = 60;
        fixedCam->canTrackNow = true;
        break;
    case CameraMode::CINEMATIC:
        childAtZero(cinematicCam->pivot->transform);
        // A starting value only: Cinematic replaces it with the cinematic camera's targetFOV on
        // each late step.
        targetFieldOfView = 30;
        break;
    case CameraMode::TOP: {
        transform.SetParent(nullptr, true);
        // In the top view targetFieldOfView holds the orthographic size, which Top also copies to
        // the lens.
        targetFieldOfView = minimumOrtSize;
        shake.SetLocalPosition({0, 0, 0});
        shake.SetLocalRotation(engine::QuaternionIdentity());
        const engine::Transform& car = playerCar->transform;
        targetPosition = car.Position() + car.Forward() * distanceOffset;
        transform.SetPosition(car.Position());
        // The smoothing starts from the car, so the camera doesn't sweep in from where the
        // previous view left it.
        lastFollowerPosition = car.Position();
        lastTargetPosition = targetPosition;
        break;
    }
    }
}

// --- Views -------------------------------------------------------------------------------------------

void Convoy_Camera_Generic::Chase() {
    const float dt = engine::Time::DeltaTime();
    const engine::Transform& car = playerCar->transform;
    const int vehicleDirection = playerCar->Direction();
    // A change of driving direction drops the player's orbit, so the camera swings round to a
    // centred view.
    if (lastDirection != vehicleDirection) {
        direction = vehicleDirection;
        orbitX = 0;
        orbitY = 0;
    }
    lastDirection = vehicleDirection;

    // Direction 1 looks along the car and any other value looks the opposite way. With an orbitX
    // of 30 the yaw is 30 going forward and 210 otherwise.
    const float yaw = (direction == 1 ? 0.0f : 180.0f) + (useOrbitInTPSCameraMode ? orbitX : 0.0f);
    // Yaw is applied before pitch, so orbitY tilts about the sideways axis of the already turned
    // view.
    wantedRotation = car.Rotation() * engine::Euler(0, yaw, 0) *
                     engine::Euler(useOrbitInTPSCameraMode ? orbitY : 0.0f, 0, 0);
    if (kits::touch::TouchControls::GetKey(engine::KeyCode::B))
        wantedRotation = wantedRotation * engine::Euler(0, 180, 0);
    // During the first second of game time the camera snaps into place instead of turning there
    // from its initial rotation.
    if (engine::Time::GameTime() > 1)
        currentRotation = Lerp(currentRotation, wantedRotation, TPSRotationDamping * dt);
    else
        currentRotation = wantedRotation;

    // The tilt opposes the slide and grows with it. At 10 m/s sideways, a maximum of 15 and a
    // multiplier of 1 give Lerp(0, -15, 0.2) = -3 degrees.
    TPSTiltAngle = Lerp(0, TPSTiltMaximum * engine::Clamp(-playerVelocity.x, -1.0f, 1.0f),
                        std::abs(playerVelocity.x) / 50) *
                   TPSTiltMultiplier;
    const float kmh = engine::Length(playerRigid->Velocity()) * 3.6f;
    // The camera closes in with speed: at 50 km/h the factor is 0.875, so a distance of 6 becomes
    // 5.25. Height and pitch shrink by the same factor.
    const float k = Lerp(1, 0.75f, kmh / 100);
    targetPosition = car.Position() - (currentRotation * Vector3{0, 0, 1}) * (TPSDistance * k) +
                     Vector3{0, 1, 0} * (TPSHeight * k);
    transform.SetPosition(targetPosition);

    engine::Transform& lens = thisCam->transform;
    lens.SetLocalPosition(Lerp(lens.LocalPosition(), Vector3{TPSTiltAngle / 10, 0, 0}, 3 * dt));
    transform.LookAt(car.Position(), {0, 1, 0});
    // Only the yaw of LookAt is kept. Pitch comes from the damped rotation and roll from the tilt,
    // so both would be lost if LookAt had the last word.
    const float lookedYaw = transform.EulerAngles().y;
    transform.SetEulerAngles({engine::ToEuler(currentRotation).x + TPSPitchAngle * k, lookedYaw,
                              TPSYawAngle - engine::Clamp(TPSTiltAngle, -TPSTiltMaximum, TPSTiltMaximum)});
    lastFollowerPosition = transform.Position();
    lastTargetPosition = targetPosition;

    // The positional shake settles in real time, so it keeps settling while the game is paused.
    collisionPos = Lerp(collisionPos, Vector3{0, 0, 0}, 5 * engine::Time::UnscaledDeltaTime());
    if (dt != 0) collisionRot = Lerp(collisionRot, engine::QuaternionIdentity(), 5 * dt);
    engine::Transform& shake = pivot->transform;
    // The pivot follows goals that are themselves fading to rest, so a hit builds up over a few
    // frames and dies away instead of jumping.
    shake.SetLocalPosition(Lerp(shake.LocalPosition(), collisionPos, 10 * dt));
    shake.SetLocalRotation(Lerp(shake.LocalRotation(), collisionRot, 10 * dt));

    // At a speed of 75 the base lies halfway between the two limits. The cosine adds 5 at rest and
    // swings between -5 and 5 while index runs down. This overwrites the narrower goal set by
    // OnPlayerCollision.
    targetFieldOfView = Lerp(TPSMinimumFOV, TPSMaximumFOV, std::abs(playerSpeed) / 150) + 5 * std::cos(index);
    // Comes last because it may move the camera from its computed place to just before an
    // obstacle.
    if (useOcclusion) OccludeRay(car.Position());
}

void Convoy_Camera_Generic::Orbit() {
    orbitY = engine::Clamp(orbitY, minOrbitY, maxOrbitY);
    orbitRotation = engine::Euler(orbitY, orbitX, 0);
    // The timer runs only above speed 10 with the view turned more than 1 degree sideways. After
    // two such seconds without a drag both angles return to 0, so a player who is standing still
    // keeps the chosen angle.
    if (playerSpeed > 10 && std::abs(orbitX) > 1) orbitResetTimer += engine::Time::DeltaTime();
    if (playerSpeed > 10 && orbitResetTimer >= 2) {
        orbitX = 0;
        orbitY = 0;
        orbitResetTimer = 0;
    }
}

void Convoy_Camera_Generic::Hood() {
    const float dt = engine::Time::DeltaTime();
    transform.SetRotation(
        Lerp(transform.Rotation(), playerCar->transform.Rotation() * orbitRotation, 5 * dt));
    engine::Transform& lens = thisCam->transform;
    // Sideways speed is used directly as degrees: 8 turns the lens by 8, and 40 is held at 25.
    lens.SetLocalRotation(Lerp(lens.LocalRotation(),
                               engine::AngleAxis(engine::Clamp(playerVelocity.x, -25.0f, 25.0f), {0, 1, 0}),
                               3 * dt));
}

void Convoy_Camera_Generic::Wheel() {
    // The mount carries the camera, so the only work left is to give up the view when something
    // blocks the car.
    if (useOcclusion && Occluding(playerCar->transform.Position())) cameraMode = CameraMode::TPS;
}

void Convoy_Camera_Generic::Fixed() {
    kits::car::CarFixedCamera& fixed = *fixedCam;
    // Detached once from its parent, keeping its world place, so that it no longer moves with
    // whatever it was attached to.
    if (fixed.transform.Parent()) fixed.transform.SetParent(nullptr, true);
    if (useOcclusion && Occluding(playerCar->transform.Position())) fixed.ChangePosition();
}

void Convoy_Camera_Generic::Cinematic() {
    kits::car::CarCinematicCamera& cinematic = *cinematicCam;
    if (cinematic.transform.Parent()) cinematic.transform.SetParent(nullptr, true);
    targetFieldOfView = cinematic.targetFOV;
    if (useOcclusion && Occluding(playerCar->transform.Position())) cameraMode = CameraMode::TPS;
}

void Convoy_Camera_Generic::Top() {
    const engine::Transform& car = playerCar->transform;
    targetPosition = car.Position() + car.Forward() * distanceOffset;
    thisCam->orthographic = useOrthoForTopCamera;
    // Looks further ahead as speed rises: at 50 the offset is half the maximum. The target above
    // was computed with the previous value, so the new one counts from the next frame.
    distanceOffset = Lerp(0, maximumZDistanceOffset, std::abs(playerSpeed) / 100);
    targetFieldOfView = Lerp(minimumOrtSize, maximumOrtSize, std::abs(playerSpeed) / 100);
    thisCam->orthographicSize = targetFieldOfView;
    // Half the speed is the follow rate, so 40 gives 20. The floor of 0.1 keeps a standing car
    // from giving rate 0, at which SmoothApproach would not move.
    transform.SetPosition(SmoothApproach(lastFollowerPosition, lastTargetPosition, targetPosition,
                                         std::max(0.1f, std::abs(playerSpeed) * 0.5f)));
    transform.SetEulerAngles(topCameraAngle);
    lastFollowerPosition = transform.Position();
    lastTargetPosition = targetPosition;
    // The rig itself stays on the followed point and only the pivot is drawn back along its view
    // axis.
    pivot->transform.SetLocalPosition({0, 0, -topCameraDistance});
}

// --- Smooth approach and obstacles -------------------------------------------------------------------

Vector3 Convoy_Camera_Generic::SmoothApproach(Vector3 pastPosition, Vector3 pastTarget, Vector3 target,
                                              float rate) const {
    const Vector3 here = transform.Position();
    // While the game is paused or the rate is unusable, the camera stays where it is.
    if (engine::Time::TimeScale() == 0 || std::isnan(rate) || rate == 0 || std::isinf(rate)) return here;
    if (IsZero(pastPosition) || IsZero(pastTarget) || IsZero(target)) return here;
    // The small constant keeps t above zero, because the next line divides by it.
    const float t = engine::Time::DeltaTime() * rate + 0.00001f;
    const Vector3 v = (target - pastTarget) / t;
    const Vector3 f = (pastPosition - pastTarget) + v;
    // Follows a target that moves evenly during the frame, closing the gap exponentially. In one
    // dimension, with past position 8, past target 10 and t = 0.5, a target still at 10 gives
    // about 8.79. A target moved to 11 gives v = 2, f = 0 and a result of 9, so the lag stays at
    // 2.
    const Vector3 result = target - v + f * std::exp(-t);
    if (IsZero(result) || std::isinf(result.x) || std::isinf(result.y) || std::isinf(result.z)) return here;
    return result;
}

bool Convoy_Camera_Generic::InVehicle(const engine::Collider& c) const {
    return c.transform.IsChildOf(playerCar->transform);
}

// The result points into hits_, so it holds only until the next cast. Null means the line is clear
// or too short to have a direction.
const engine::RaycastHit* Convoy_Camera_Generic::CastLine(Vector3 from, Vector3 to, int mask) {
    const Vector3 along = to - from;
    const float length = engine::Length(along);
    if (length < 1e-5f) return nullptr;
    // One cast per frame; its hits come nearest first.
    const int n = engine::Physics::RaycastNonAlloc(from, along / length, hits_.items, length, mask,
                                                   engine::QueryTriggerInteraction::Ignore);
    for (int i = 0; i < n; ++i) {
        const engine::RaycastHit& hit = hits_.items[static_cast<std::size_t>(i)];
        // The line starts at the car, so its own colliders have to be skipped. Since hits are
        // ordered, the first one left is the nearest real obstacle.
        if (hit.collider && !hit.collider->isTrigger && !InVehicle(*hit.collider)) return &hit;
    }
    return nullptr;
}

void Convoy_Camera_Generic::OccludeRay(Vector3 from) {
    if (const engine::RaycastHit* hit = CastLine(from, transform.Position(), occlusionLayerMask))
        transform.SetPosition(hit->point + hit->normal * 0.2f);
}

bool Convoy_Camera_Generic::Occluding(Vector3 from) {
    const int vehicleLayer = engine::LayerMask::NameToLayer(ConvoySettingsInstance->vehicleLayer);
    // Leaves out the whole vehicle layer, so other cars on it don't count as blocking. If the name
    // has no layer the index is negative and can't be shifted, so all layers are tested.
    const int mask = vehicleLayer >= 0 ? ~(1 << vehicleLayer) : engine::Physics::AllLayers;
    return CastLine(from, transform.Position(), mask) != nullptr;
}

// --- Collision shake ---------------------------------------------------------------------------------

void Convoy_Camera_Generic::OnPlayerCollision(const engine::Collision& collision) {
    if (!Enabled() || !isRendering || cameraMode != CameraMode::TPS || collision.contacts.empty()) return;
    const Vector3 n = collision.contacts.front().normal;
    // Weakens hits along the camera's up axis: a landing with the normal parallel to it gives
    // almost nothing, while a wall at right angles keeps the full velocity.
    const Vector3 v = collision.relativeVelocity * (1 - std::abs(engine::Dot(transform.Up(), n)));
    const float speed = engine::Length(v);
    // Stops before the division by speed on the next line.
    if (speed < 1e-6f) return;
    const float c = std::abs(engine::Dot(n, v / speed));
    // c * speed is the speed into the surface. At 60 degrees from the normal c is 0.5, so 12 m/s
    // counts as 6 and shakes the view, while 8 counts as 4 and is ignored.
    if (c * speed < 5) return;
    collisionVector = transform.InverseTransformDirection(v) / 30.0f;
    // A velocity of 15 becomes a vector of length 0.5 and shifts the goal by 2.5. Shifts from
    // successive hits add up, while the rotation below is replaced by each new hit.
    collisionPos = collisionPos - collisionVector * 5.0f;
    collisionRot = engine::Euler(-10 * collisionVector.z, -10 * collisionVector.y, -10 * collisionVector.x);
    // Narrows the view by the impact speed, at most 15: from 60, a hit at 10 aims for 50.
    targetFieldOfView =
        thisCam->fieldOfView - engine::Clamp(engine::Length(collision.relativeVelocity), 0.0f, 15.0f);
    index = engine::Clamp(c * speed * 50, 0.0f, 10.0f);
}

// --- Reflection --------------------------------------------------------------------------------------

void Convoy_Camera_Generic::Reflect(engine::TypeBuilder<Convoy_Camera_Generic>& t) {
    using C = Convoy_Camera_Generic;
    // These names are what scene data and events refer to. ChangeCamera and OnDrag are overloaded,
    // so lambdas pick the version meant, and the one taking a mode gets its own name,
    // ChangeCameraMode.
    t.Field("ConvoySettingsInstance", &C::ConvoySettingsInstance)
        .Field("isRendering", &C::isRendering)
        .Field("playerCar", &C::playerCar)
        .Field("playerRigid", &C::playerRigid)
        .Field("playerSpeed", &C::playerSpeed)
        .Field("playerVelocity", &C::playerVelocity)
        .Field("thisCam", &C::thisCam)
        .Field("pivot", &C::pivot)
        .Field("cameraMode", &C::cameraMode)
        .Field("lastCameraMode", &C::lastCameraMode)
        .Field("useTopCameraMode", &C::useTopCameraMode)
        .Field("useHoodCameraMode", &C::useHoodCameraMode)
        .Field("useOrbitInTPSCameraMode", &C::useOrbitInTPSCameraMode)
        .Field("useOrbitInHoodCameraMode", &C::useOrbitInHoodCameraMode)
        .Field("useWheelCameraMode", &C::useWheelCameraMode)
        .Field("useFixedCameraMode", &C::useFixedCameraMode)
        .Field("useCinematicCameraMode", &C::useCinematicCameraMode)
        .Field("useOrthoForTopCamera", &C::useOrthoForTopCamera)
        .Field("useOcclusion", &C::useOcclusion)
        .Field("occlusionLayerMask", &C::occlusionLayerMask)
        .Field("useAutoChangeCamera", &C::useAutoChangeCamera)
        .Field("autoChangeCameraTimer", &C::autoChangeCameraTimer)
        .Field("topCameraAngle", &C::topCameraAngle)
        .Field("distanceOffset", &C::distanceOffset)
        .Field("maximumZDistanceOffset", &C::maximumZDistanceOffset)
        .Field("topCameraDistance", &C::topCameraDistance)
        .Field("TPSDistance", &C::TPSDistance)
        .Field("TPSHeight", &C::TPSHeight)
        .Field("TPSRotationDamping", &C::TPSRotationDamping)
        .Field("TPSTiltMaximum", &C::TPSTiltMaximum)
        .Field("TPSTiltMultiplier", &C::TPSTiltMultiplier)
        .Field("TPSYawAngle", &C::TPSYawAngle)
        .Field("TPSPitchAngle", &C::TPSPitchAngle)
        .Field("targetFieldOfView", &C::targetFieldOfView)
        .Field("TPSMinimumFOV", &C::TPSMinimumFOV)
        .Field("TPSMaximumFOV", &C::TPSMaximumFOV)
        .Field("hoodCameraFOV", &C::hoodCameraFOV)
        .Field("wheelCameraFOV", &C::wheelCameraFOV)
        .Field("minimumOrtSize", &C::minimumOrtSize)
        .Field("maximumOrtSize", &C::maximumOrtSize)
        .Field("minOrbitY", &C::minOrbitY)
        .Field("maxOrbitY", &C::maxOrbitY)
        .Field("orbitXSpeed", &C::orbitXSpeed)
        .Field("orbitYSpeed", &C::orbitYSpeed)
        .Setter<engine::Ref<engine::GameObject>>(
            "SetTarget", [](C& c, engine::Ref<engine::GameObject> g) { c.SetTarget(*g); })
        .Action("RemoveTarget", [](C& c) { c.RemoveTarget(); })
        .Action("ChangeCamera", [](C& c) { c.ChangeCamera(); })
        .Setter<CameraMode>("ChangeCameraMode", [](C& c, CameraMode m) { c.ChangeCamera(m); })
        .Setter<bool>("ToggleCamera", [](C& c, bool s) { c.ToggleCamera(s); })
        .Setter<engine::Vector2>("OnDrag", [](C& c, engine::Vector2 d) { c.OnDrag(d); });
}
