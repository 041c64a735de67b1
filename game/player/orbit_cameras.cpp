/*
 * Turns pointer input into rotation for two separate components. TouchCam's pointer handlers only
 * set or clear a drag flag; its LateUpdate reads that flag to choose between dragging and idle
 * spin, then places the camera around the target. MouseRotator turns its object about the rotation
 * it had at Start: each Update picks target angles from axis movement or pointer position, and a
 * damped follower moves toward them.
 */
#include "game/player/orbit_cameras.h"

#include <cmath>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/platform_services/screen.h"
#include "platform/kits/touch/touch_controls.h"

using engine::Vector3;

// --- TouchCam ----------------------------------------------------------------------------------------

namespace {
struct TouchCamDrag {
    bool dragging = false;
};
} // namespace

// The flag is looked up by type and not by instance, so TouchCam objects share it, and callers
// assign through the returned reference.
bool& TouchCam::isDrag() {
    return engine::CurrentState<TouchCamDrag>().dragging;
}

// Adds or removes one turn at most before clamping: 370 becomes 10, while 800 becomes 440 and ends
// at max.
float TouchCam::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return engine::Clamp(angle, min, max);
}

void TouchCam::Start() {
    isDrag() = false;
    const Vector3 angles = transform.EulerAngles();
    // The names are crossed: x holds the yaw, taken from the Euler y, and y holds the pitch.
    x = angles.y;
    y = angles.x;
}

// Update repeats this check each frame, so a flag that OnDrag sets while two fingers are down is
// cleared at the next Update.
void TouchCam::SecondFingerCancels() {
    if (engine::Input::IsMobilePlatform() && engine::Input::TouchCount() > 1) isDrag() = false;
}

Vector3 TouchCam::PointerPosition() const {
    // With no touch on a mobile platform this falls back to the mouse position.
    const engine::Vector2 p = engine::Input::IsMobilePlatform() && engine::Input::TouchCount() > 0
                                  ? engine::Input::GetTouch(0).position
                                  : engine::Input::MousePosition();
    return {p.x, p.y, 0};
}

void TouchCam::Update() {
    SecondFingerCancels();
}

void TouchCam::OnPointerDown(const engine::PointerEventData&) {
    SecondFingerCancels();
    mouseDownPosition = PointerPosition();
}

void TouchCam::OnDrag(const engine::PointerEventData&) {
    SecondFingerCancels();
    // A release countdown still repeating from an earlier drag would clear the flag in the middle
    // of this one.
    CancelInvoke("CountRelease");
    counter = 0;
    isDrag() = true;
}

void TouchCam::OnPointerUp(const engine::PointerEventData&) {
    SecondFingerCancels();
    mouseUpPosition = PointerPosition();
    xMouseMoved = std::abs(mouseUpPosition.x - mouseDownPosition.x);
    yMouseMoved = std::abs(mouseUpPosition.y - mouseDownPosition.y);
    // Travel is judged per axis: 200 by 3 ends the drag at once, while 40 by 12 leaves it to
    // CountRelease.
    if (xMouseMoved < 5 || yMouseMoved < 5)
        isDrag() = false;
    else
        InvokeRepeating("CountRelease", 0.02f, 0.02f);
}

// Adds the frame time per call: at 60 frames a second the first call already passes 0.01, at 250
// the third does. The repeats go on until OnDrag cancels them.
void TouchCam::CountRelease() {
    counter += engine::Time::DeltaTime();
    if (counter > 0.01f) isDrag() = false;
}

void TouchCam::LateUpdate() {
    if (!target) return;
    if (isDrag() && engine::Input::IsMobilePlatform()) {
        if (engine::Input::TouchCount() > 0) {
            // The touch delta already covers the movement, so it is not multiplied by frame time:
            // 10 pixels at an xSpeed of 100 turn 8 degrees.
            const engine::Vector2 d = engine::Input::GetTouch(0).deltaPosition;
            x += d.x * xSpeed * 0.008f;
            y -= d.y * ySpeed * 0.008f;
        }
    } else if (isDrag()) {
        x += engine::Input::GetAxis("Mouse X") * xSpeed * 0.02f;
        y -= engine::Input::GetAxis("Mouse Y") * ySpeed * 0.02f;
    } else {
        // The idle spin does need the frame time to keep an even pace. xSpeed scales it too, so
        // changing drag sensitivity also changes the spin.
        x += rotationSpeed * engine::Time::DeltaTime() * xSpeed * 0.02f;
    }
    // Only pitch is limited; yaw may run through full turns.
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    const engine::Quaternion r = engine::Euler(y, x, 0);
    transform.SetRotation(r);
    // Steps back from the target along the new view direction, which keeps the target centred at
    // any angle.
    transform.SetPosition(target->Position() + r * Vector3{0, 0, -distance});
}

void TouchCam::Reflect(engine::TypeBuilder<TouchCam>& t) {
    t.Field("target", &TouchCam::target)
        .Field("distance", &TouchCam::distance)
        .Field("xSpeed", &TouchCam::xSpeed)
        .Field("ySpeed", &TouchCam::ySpeed)
        .Field("yMinLimit", &TouchCam::yMinLimit)
        .Field("yMaxLimit", &TouchCam::yMaxLimit)
        .Field("x", &TouchCam::x)
        .Field("y", &TouchCam::y)
        .Field("rotationSpeed", &TouchCam::rotationSpeed)
        .Field("counter", &TouchCam::counter)
        .Method("CountRelease", &TouchCam::CountRelease);
}

// --- MouseRotator ------------------------------------------------------------------------------------

Vector3 MouseRotator::Damp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float dt) {
    // A critically damped spring step; the caller must keep velocity between calls. The floor
    // keeps a zero smoothTime from dividing by zero below.
    const float T = std::max(0.0001f, smoothTime);
    const float omega = 2 / T;
    const float k = omega * dt;
    // Approximates exp(-k) without calling it: k = 1 gives 1 / 2.715, about 0.368.
    const float e = 1 / (1 + k + 0.48f * k * k + 0.235f * k * k * k);
    const Vector3 c = current - target;
    const Vector3 m = (velocity + c * omega) * dt;
    velocity = (velocity - m * omega) * e;
    Vector3 output = target + (c + m) * e;
    // A positive product means the step went past the target, so it lands there and stops instead
    // of swinging back.
    if (engine::Dot(target - current, output - target) > 0) {
        output = target;
        velocity = {0, 0, 0};
    }
    return output;
}

void MouseRotator::Start() {
    // Taken once, as the centre of both ranges; Update builds on it afresh, so turns do not pile
    // up.
    originalRotation = transform.LocalRotation();
}

void MouseRotator::Update() {
    if (relative) {
        // Keep both angles within half a turn, moving the follower along so the damping does not spin.
        auto wrap = [](float& target, float& follow) {
            // A target of 190 with a follower at 170 becomes -170 and -190, so the gap of 20
            // stays.
            if (target > 180) target -= 360, follow -= 360;
            if (target < -180) target += 360, follow += 360;
        };
        wrap(targetAngles.y, followAngles.y);
        wrap(targetAngles.x, followAngles.x);
        targetAngles.x += kits::touch::TouchControls::GetAxis("Mouse Y") * rotationSpeed;
        targetAngles.y += kits::touch::TouchControls::GetAxis("Mouse X") * rotationSpeed;
        // The range is the full width: 70 allows 35 degrees to either side.
        targetAngles.y = engine::Clamp(targetAngles.y, -rotationRange.y * 0.5f, rotationRange.y * 0.5f);
        targetAngles.x = engine::Clamp(targetAngles.x, -rotationRange.x * 0.5f, rotationRange.x * 0.5f);
    } else {
        const engine::Vector2 pointer = engine::Input::MousePosition();
        // Here the pointer's place sets the angle directly: with a range of 80, three quarters
        // across the screen gives 20 degrees and the middle gives 0.
        targetAngles.y = engine::Lerp(-rotationRange.y * 0.5f, rotationRange.y * 0.5f,
                                      pointer.x / static_cast<float>(engine::Screen::Width()));
        targetAngles.x = engine::Lerp(-rotationRange.x * 0.5f, rotationRange.x * 0.5f,
                                      pointer.y / static_cast<float>(engine::Screen::Height()));
    }
    followAngles = Damp(followAngles, targetAngles, followVelocity, dampingTime, engine::Time::DeltaTime());
    transform.SetLocalRotation(originalRotation * engine::Euler(-followAngles.x, followAngles.y, 0));
}

void MouseRotator::Reflect(engine::TypeBuilder<MouseRotator>& t) {
    t.Field("rotationRange", &MouseRotator::rotationRange)
        .Field("rotationSpeed", &MouseRotator::rotationSpeed)
        .Field("dampingTime", &MouseRotator::dampingTime)
        .Field("relative", &MouseRotator::relative)
        .Field("targetAngles", &MouseRotator::targetAngles)
        .Field("followAngles", &MouseRotator::followAngles);
}
