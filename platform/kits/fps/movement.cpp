/*
 * Turns each frame's input record into walking, view angles, zoom, weapon sway and object
 * dragging. Components that need input fetch it in Update through ActiveInput; the walker and the
 * dragger only store their intent there and act on rigid bodies in FixedUpdate. They also share
 * state: the walker's crouched and prone flags choose the eye height in CameraControl, and the
 * player's zoomed flag, written by Ironsights, stops sprinting. PlayerCharacter gathers most of
 * these components in Initialize, and CancelMove then resets them through those references.
 */
#include "platform/kits/fps/movement.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/time.h"
#include "platform/kits/fps/player.h"
#include "platform/kits/fps/weapons.h"

namespace kits::fps {

using engine::Vector3;

// The result is a reference in every case, so callers read its fields without a null check, even
// when no player was found.
const PlayerInput& ActiveInput(const FPSPlayer* player) {
    if (!player || player->dead || player->restarting) return IdleInput();
    return player->Input();
}

namespace {

/// Degrees about world up that the transform faces.
float YawOf(const engine::Transform& t) {
    // With x before z the angle is 0 along +z and grows towards +x: a forward of (1, 0, 0) gives
    // 90.
    Vector3 f = t.Forward();
    return std::atan2(f.x, f.z) * engine::Rad2Deg;
}

} // namespace

// --- FPSRigidBodyWalker ----------------------------------------------------------------------------

void FPSRigidBodyWalker::Awake() {
    if (!body) body = GetComponent<engine::Rigidbody>();
    if (!capsule) capsule = GetComponent<engine::CapsuleCollider>();
    player_ = gameObject.GetComponentInParent<FPSPlayer>();
    // The feet are worked out from the authored capsule, then the centre is moved to suit
    // standingHeight. A capsule centred at 0 and 1.8 tall has its feet at -0.9, so a
    // standingHeight of 2 stores a centre of 0.1.
    if (capsule) {
        // Keep the feet where the designer put them for every stance.
        capsuleCenterY_ = capsule->center.y - capsule->height / 2 + standingHeight / 2;
        SetHeight(standingHeight);
    }
}

// Prone is tested before crouch, and sprint counts only when neither is set.
float FPSRigidBodyWalker::StanceSpeed() const {
    if (prone) return proneSpeed;
    if (crouched) return crouchSpeed;
    return sprintActive ? sprintSpeed : walkSpeed;
}

void FPSRigidBodyWalker::SetHeight(float height) {
    engine::CapsuleCollider* c = capsule.Get();
    if (!c) return;
    // Never shorter than its own width: a lower capsule would reach below the feet.
    height = std::max(height, 2 * c->radius);
    // With a radius of 0.5 a prone height of 0.6 has become 1 here. The centre below has to use
    // this raised value, or the feet would move.
    c->height = height;
    // Half the height is added back above fixed feet. With a stored centre of 0 and a standing
    // height of 2, crouching to 1.2 puts the centre at -0.4, and the bottom stays at -1.
    c->center.y = capsuleCenterY_ - standingHeight / 2 + height / 2;
}

void FPSRigidBodyWalker::Update() {
    const FPSPlayer* player = player_.Get();
    const PlayerInput& in = ActiveInput(player);
    // Kept for FixedUpdate, which may run several times or not at all before the next frame.
    move_ = {in.moveX, in.moveY};
    // Read here, used at the next physics step: a press lasts one frame, which may have no step.
    if (in.jumpPress) jumpRequested_ = true;
    // Prone wins when both controls are held, so the two stance flags are never set together here.
    const bool wantProne = in.proneHold;
    const bool wantCrouch = in.crouchHold && !wantProne;
    // The capsule is resized only when the stance changes, not every frame.
    if (wantProne != prone || wantCrouch != crouched) {
        prone = wantProne;
        crouched = wantCrouch;
        SetHeight(prone ? proneHeight : crouched ? crouchHeight : standingHeight);
    }
    // Needs forward input above 0.1, so moving sideways or backwards never sprints. It comes after
    // the stance update so that it sees this frame's crouched and prone.
    sprintActive = in.sprintHold && move_.y > 0.1f && !crouched && !prone && !(player && player->zoomed);
}

void FPSRigidBodyWalker::FixedUpdate() {
    engine::Rigidbody* rb = body.Get();
    if (!rb || rb->isKinematic) return;

    // Stay upright: contacts may tip the capsule, the view only ever yaws it. Turn about the centre of
    // mass, which sits below the origin when crouched, or the correction would slide the body along.
    if (transform.Up().y < 0.9999f) {
        // The centre of mass is noted in world and local space before the turn. Afterwards the
        // same local point is brought back to the noted world position, so only the orientation
        // changes.
        const Vector3 com = rb->WorldCenterOfMass();
        const Vector3 localCom = transform.InverseTransformPoint(com);
        transform.SetRotation(engine::Euler(0, YawOf(transform), 0));
        transform.SetPosition(transform.Position() + com - transform.TransformPoint(localCom));
    }

    // The ray starts at the capsule's centre and reaches 0.1 below the feet: a height of 2 at
    // scale 1 gives a length of 1.1. It begins inside the player's own capsule, which is why that
    // has to be ignored.
    const float halfHeight = (capsule ? capsule->height : standingHeight) / 2 * transform.LossyScale().y;
    const Vector3 center = capsule ? transform.TransformPoint(capsule->center) : transform.Position();
    grounded = detail::RaycastIgnoring(center, {0, -1, 0}, halfHeight + 0.1f,
                                       engine::Physics::DefaultRaycastLayers, transform, hits_)
                   .has_value();

    Vector3 v = rb->Velocity();
    // Just after take-off the ray still reaches the ground, so being grounded is not enough to end
    // a jump. The body must also have stopped rising.
    if (grounded && jumping && v.y <= 0) jumping = false;

    Vector3 forward = transform.Forward();
    forward.y = 0;
    // A forward vector with almost no horizontal part cannot be normalized, so world +z stands in
    // for it.
    forward = engine::SqrLength(forward) > 1e-8f ? engine::Normalized(forward) : Vector3{0, 0, 1};
    // A quarter turn about up: forward (0, 0, 1) gives right (1, 0, 0).
    const Vector3 right{forward.z, 0, -forward.x};
    // Clamping the length keeps diagonals from being faster. Input (1, 1) has length 1.41 and is
    // cut to 1, so walking at 4 stays 4 instead of 5.66.
    const Vector3 wanted = engine::ClampMagnitude(right * move_.x + forward * move_.y, 1.0f) * StanceSpeed();
    Vector3 change{wanted.x - v.x, 0, wanted.z - v.z};
    // On the ground the whole difference is made up in one step. In the air, with airControl 0.1
    // and a wanted speed of 4 from rest, the first step adds 0.4 and the next 0.36.
    if (!grounded) change *= airControl;
    v += change;

    if (jumpRequested_ && grounded && !jumping && !crouched && !prone) {
        v.y = jumpSpeed;
        jumping = true;
    }
    // Dropped even if no jump started, so a press in mid-air does not fire on landing.
    jumpRequested_ = false;
    rb->SetVelocity(v);
    // Removes any spin that contacts gave the body; its heading is left to the look component.
    rb->SetAngularVelocity({0, 0, 0});
}

// Stance flags are cleared directly, but the next Update reads the input again, so a crouch that
// is still held comes back.
void FPSRigidBodyWalker::CancelActions() {
    jumping = false;
    jumpRequested_ = false;
    crouched = false;
    prone = false;
    sprintActive = false;
    SetHeight(standingHeight);
    if (engine::Rigidbody* rb = body.Get()) {
        Vector3 v = rb->Velocity();
        // Only upward speed is removed; a fall and the horizontal motion carry on.
        if (v.y > 0) rb->SetVelocity({v.x, 0, v.z});
    }
}

void FPSRigidBodyWalker::Reflect(engine::TypeBuilder<FPSRigidBodyWalker>& t) {
    t.Field("walkSpeed", &FPSRigidBodyWalker::walkSpeed)
        .Field("sprintSpeed", &FPSRigidBodyWalker::sprintSpeed)
        .Field("crouchSpeed", &FPSRigidBodyWalker::crouchSpeed)
        .Field("proneSpeed", &FPSRigidBodyWalker::proneSpeed)
        .Field("jumpSpeed", &FPSRigidBodyWalker::jumpSpeed)
        .Field("airControl", &FPSRigidBodyWalker::airControl)
        .Field("standingHeight", &FPSRigidBodyWalker::standingHeight)
        .Field("crouchHeight", &FPSRigidBodyWalker::crouchHeight)
        .Field("proneHeight", &FPSRigidBodyWalker::proneHeight)
        .Field("grounded", &FPSRigidBodyWalker::grounded)
        .Field("jumping", &FPSRigidBodyWalker::jumping)
        .Field("crouched", &FPSRigidBodyWalker::crouched)
        .Field("prone", &FPSRigidBodyWalker::prone)
        .Field("sprintActive", &FPSRigidBodyWalker::sprintActive)
        .Field("body", &FPSRigidBodyWalker::body)
        .Field("capsule", &FPSRigidBodyWalker::capsule)
        .Method("CancelActions", &FPSRigidBodyWalker::CancelActions);
}

// --- SmoothMouseLook -------------------------------------------------------------------------------

void SmoothMouseLook::Awake() {
    player_ = gameObject.GetComponentInParent<FPSPlayer>();
    // An assigned body is kept; otherwise the player is used, then the parent. If all are missing,
    // Apply only pitches this object.
    if (!playerBody) {
        if (player_)
            playerBody = &player_->transform;
        else if (transform.Parent())
            playerBody = transform.Parent();
    }
    // Angles left at zero start from the placement the designer gave.
    if (rotationX == 0 && rotationY == 0 && playerBody) rotationX = YawOf(*playerBody);
}

void SmoothMouseLook::Update() {
    const PlayerInput& in = ActiveInput(player_.Get());
    // The look values are already per-frame deltas, so they are not scaled by the frame time.
    rotationX += in.lookX * sensitivityX;
    rotationY += in.lookY * sensitivityY;
    Apply();
}

void SmoothMouseLook::Apply() {
    // The limit is written back to the field, so pushing past it builds up nothing: at 80, a
    // further 10 up and then 5 down gives 75 at once.
    rotationY = engine::Clamp(rotationY, minimumY, maximumY);
    // One turn is taken off per call, which keeps the angle small under steady turning. Smoothing
    // copes with the jump because it uses DeltaAngle.
    if (rotationX > 360) rotationX -= 360;
    if (rotationX < -360) rotationX += 360;
    // The first call snaps even with smoothing on, or the view would swing in from zero.
    if (smoothTime <= 0 || !applied_) {
        appliedX_ = rotationX;
        appliedY_ = rotationY;
    } else {
        // The exponential makes smoothing independent of frame rate. A frame as long as smoothTime
        // closes about 63% of the gap, and two frames of half that length close the same share.
        const float k = 1 - std::exp(-engine::Time::DeltaTime() / smoothTime);
        // Takes the short way round: from 359 to a wanted 1 the difference is 2, not -358.
        appliedX_ += engine::DeltaAngle(appliedX_, rotationX) * k;
        appliedY_ += (rotationY - appliedY_) * k;
    }
    applied_ = true;
    engine::Transform* bodyTransform = playerBody.Get();
    // When one object carries both angles they must go into a single rotation, since separate
    // writes would overwrite each other.
    if (bodyTransform == &transform) {
        transform.SetRotation(engine::Euler(-appliedY_, appliedX_, 0));
        return;
    }
    // Only a change of heading is written: each write teleports the body's rigid body, and the walker
    // keeps it upright about its centre of mass.
    if (bodyTransform && std::fabs(engine::DeltaAngle(YawOf(*bodyTransform), appliedX_)) > 1e-3f)
        bodyTransform->SetRotation(engine::Euler(0, appliedX_, 0));
    // Pitch is set relative to the parent, so the heading comes from the body above.
    const engine::Quaternion pitch = engine::Euler(-appliedY_, 0, 0);
    if (engine::Angle(transform.LocalRotation(), pitch) > 1e-3f) transform.SetLocalRotation(pitch);
}

void SmoothMouseLook::Reflect(engine::TypeBuilder<SmoothMouseLook>& t) {
    t.Field("rotationX", &SmoothMouseLook::rotationX)
        .Field("rotationY", &SmoothMouseLook::rotationY)
        .Field("sensitivityX", &SmoothMouseLook::sensitivityX)
        .Field("sensitivityY", &SmoothMouseLook::sensitivityY)
        .Field("minimumY", &SmoothMouseLook::minimumY)
        .Field("maximumY", &SmoothMouseLook::maximumY)
        .Field("smoothTime", &SmoothMouseLook::smoothTime)
        .Field("playerBody", &SmoothMouseLook::playerBody)
        .Method("Apply", &SmoothMouseLook::Apply);
}

// --- CameraControl ---------------------------------------------------------------------------------

void CameraControl::Awake() {
    player_ = gameObject.GetComponentInParent<FPSPlayer>();
    walker_ = gameObject.GetComponentInParent<FPSRigidBodyWalker>();
}

void CameraControl::Update() {
    const FPSRigidBodyWalker* walker = walker_.Get();
    // Without a walker the eye stays at standing height.
    const float eye = !walker            ? standingEyeHeight
                      : walker->prone    ? proneEyeHeight
                      : walker->crouched ? crouchEyeHeight
                                         : standingEyeHeight;
    Vector3 p = transform.LocalPosition();
    if (p.y == eye) return;
    // Only the height moves, at a steady rate: from 0.7 to 0.2 at 4 metres per second takes 0.125
    // seconds.
    p.y = engine::MoveTowards(p.y, eye, eyeSpeed * engine::Time::DeltaTime());
    transform.SetLocalPosition(p);
}

// Update would lower the eye again while the walker is still crouched or prone, so CancelMove
// cancels the stance too.
void CameraControl::ResetEye() {
    Vector3 p = transform.LocalPosition();
    p.y = standingEyeHeight;
    transform.SetLocalPosition(p);
}

void CameraControl::Reflect(engine::TypeBuilder<CameraControl>& t) {
    t.Field("standingEyeHeight", &CameraControl::standingEyeHeight)
        .Field("crouchEyeHeight", &CameraControl::crouchEyeHeight)
        .Field("proneEyeHeight", &CameraControl::proneEyeHeight)
        .Field("eyeSpeed", &CameraControl::eyeSpeed)
        .Method("ResetEye", &CameraControl::ResetEye);
}

// --- Ironsights ------------------------------------------------------------------------------------

void Ironsights::Awake() {
    if (!viewCamera) viewCamera = GetComponent<engine::Camera>();
    player_ = gameObject.GetComponentInParent<FPSPlayer>();
}

void Ironsights::Update() {
    FPSPlayer* player = player_.Get();
    if (!player) return;
    // Rewritten every frame, so losing the weapon or dying ends the zoom even while the control is
    // held.
    player->zoomed = ActiveInput(player).zoomHold && player->HeldWeapon() != nullptr;
    if (engine::Camera* camera = viewCamera.Get())
        camera->fieldOfView = engine::MoveTowards(camera->fieldOfView, player->zoomed ? zoomFov : normalFov,
                                                  zoomSpeed * engine::Time::DeltaTime());
}

void Ironsights::OnDisable() {
    // Update no longer runs to clear the flag, and the walker would go on refusing to sprint.
    if (FPSPlayer* player = player_.Get()) player->zoomed = false;
}

void Ironsights::Reflect(engine::TypeBuilder<Ironsights>& t) {
    t.Field("normalFov", &Ironsights::normalFov)
        .Field("zoomFov", &Ironsights::zoomFov)
        .Field("zoomSpeed", &Ironsights::zoomSpeed)
        .Field("viewCamera", &Ironsights::viewCamera);
}

// --- WeaponPivot -----------------------------------------------------------------------------------

void WeaponPivot::Awake() {
    player_ = gameObject.GetComponentInParent<FPSPlayer>();
    // Sway is added to this fixed pose each frame and so cannot drift.
    restPosition_ = transform.LocalPosition();
}

void WeaponPivot::Update() {
    const PlayerInput& in = ActiveInput(player_.Get());
    // The offset runs against the look direction and its length is capped: a lookX of 10 at 0.01
    // asks for 0.1 and gets 0.05.
    const Vector3 wanted = engine::ClampMagnitude(Vector3{-in.lookX, -in.lookY, 0} * swayAmount, maxSway);
    // The clamp stops a long frame from overshooting: 0.5 seconds at speed 6 would give a factor
    // of 3.
    offset_ = engine::Lerp(offset_, wanted, engine::Clamp01(swaySpeed * engine::Time::DeltaTime()));
    transform.SetLocalPosition(restPosition_ + offset_);
}

void WeaponPivot::ResetPose() {
    // The stored offset goes too, or the next Update would blend on from the old one.
    offset_ = {0, 0, 0};
    transform.SetLocalPosition(restPosition_);
}

void WeaponPivot::Reflect(engine::TypeBuilder<WeaponPivot>& t) {
    t.Field("swayAmount", &WeaponPivot::swayAmount)
        .Field("maxSway", &WeaponPivot::maxSway)
        .Field("swaySpeed", &WeaponPivot::swaySpeed)
        .Method("ResetPose", &WeaponPivot::ResetPose);
}

// --- DragRigidbody ---------------------------------------------------------------------------------

void DragRigidbody::Awake() {
    player_ = gameObject.GetComponentInParent<FPSPlayer>();
}

void DragRigidbody::Update() {
    const PlayerInput& in = ActiveInput(player_.Get());
    // The idle record ends a drag here as well, so dying drops the object.
    if (!in.useHold) {
        if (dragged) Release();
        return;
    }
    // While something is held no new ray is cast, so the view can sweep over other objects without
    // swapping.
    if (dragged) return;
    const engine::Transform& ignore = player_ ? player_->transform : transform;
    auto hit =
        detail::RaycastIgnoring(transform.Position(), transform.Forward(), reach, dragMask, ignore, hits_);
    // Only the first foreign collider counts, so a wall in front of a loose body blocks the grab.
    if (hit && hit->rigidbody && !hit->rigidbody->isKinematic) {
        dragged = hit->rigidbody;
        // The body is carried at the distance it was grabbed from rather than pulled to a fixed
        // one.
        holdDistance_ = hit->distance;
    }
}

void DragRigidbody::FixedUpdate() {
    engine::Rigidbody* body = dragged.Get();
    if (!body) return;
    const Vector3 hold = transform.Position() + transform.Forward() * holdDistance_;
    // Measured from the centre of mass. With a reach of 3 the body is let go once this exceeds 6.
    const Vector3 gap = hold - body->WorldCenterOfMass();
    // Torn away (stuck behind something): let go.
    if (engine::Length(gap) > reach * 2) {
        Release();
        return;
    }
    // Speed is proportional to the gap, so the body slows as it arrives: 0.2 metres at spring 10
    // gives 2 metres per second. This replaces whatever velocity it had.
    body->SetVelocity(gap * spring);
}

// Only the reference is dropped; the body keeps its last velocity and can be thrown by a quick
// turn.
void DragRigidbody::Release() {
    dragged.Reset();
}

void DragRigidbody::Reflect(engine::TypeBuilder<DragRigidbody>& t) {
    t.Field("reach", &DragRigidbody::reach)
        .Field("spring", &DragRigidbody::spring)
        .Field("dragMask", &DragRigidbody::dragMask)
        .Field("dragged", &DragRigidbody::dragged)
        .Method("Release", &DragRigidbody::Release);
}

// --- PlayerCharacter -------------------------------------------------------------------------------

void PlayerCharacter::Initialize() {
    player = gameObject.GetComponentInParent<FPSPlayer>();
    // Without a player above, the search covers only this object's own children.
    const engine::GameObject& root = player ? player->gameObject : gameObject;
    cameraControl = root.GetComponentInChildren<CameraControl>(true);
    mouseLook = root.GetComponentInChildren<SmoothMouseLook>(true);
    walker = root.GetComponentInChildren<FPSRigidBodyWalker>(true);
    playerWeapons = root.GetComponentInChildren<PlayerWeapons>(true);
    ironsights = root.GetComponentInChildren<Ironsights>(true);
    weaponPivot = root.GetComponentInChildren<WeaponPivot>(true);
}

void PlayerCharacter::CancelMove() {
    // Each reference is checked on its own, so a rig that lacks some components is still reset as
    // far as it goes.
    if (auto* w = walker.Get()) w->CancelActions();
    if (auto* c = cameraControl.Get()) c->ResetEye();
    if (auto* p = weaponPivot.Get()) p->ResetPose();
    if (auto* p = player.Get()) {
        p->zoomed = false;
        // The dragger is not among the gathered references, so it is looked up on each call.
        if (auto drag = p->gameObject.GetComponentInChildren<DragRigidbody>(true)) drag->Release();
    }
}

void PlayerCharacter::Reflect(engine::TypeBuilder<PlayerCharacter>& t) {
    t.Field("cameraControl", &PlayerCharacter::cameraControl)
        .Field("mouseLook", &PlayerCharacter::mouseLook)
        .Field("player", &PlayerCharacter::player)
        .Field("walker", &PlayerCharacter::walker)
        .Field("playerWeapons", &PlayerCharacter::playerWeapons)
        .Field("ironsights", &PlayerCharacter::ironsights)
        .Field("weaponPivot", &PlayerCharacter::weaponPivot)
        .Method("Initialize", &PlayerCharacter::Initialize)
        .Method("CancelMove", &PlayerCharacter::CancelMove);
}

} // namespace kits::fps
