/*
 * Moves the car kit's cameras and passes the player vehicle's collisions on to listeners. The
 * fixed camera splits its work: ChangePosition picks a spot, and LateUpdate turns the camera
 * towards the target from there. Listeners are kept in one list per engine rather than per
 * component, so AddListener and RemoveListener work without a CarPlayerCollision instance, and
 * OnCollisionEnter on any instance reads that same list.
 */
#include "platform/kits/car/car_kit.h"

#include <algorithm>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"

namespace kits::car {

using engine::Vector3;

namespace {
// The pointers are not owned, and nothing here notices a listener's destruction, so a listener
// must be removed before it is destroyed.
struct PlayerCollisionListeners {
    std::vector<PlayerCollisionListener*> items;
};
std::vector<PlayerCollisionListener*>& Listeners() {
    return engine::CurrentState<PlayerCollisionListeners>().items;
}
} // namespace

void CarHoodCamera::FixShake() {
    // Counts requests, so it rises even when there is no child to reset.
    ++shakeFixes;
    if (transform.ChildCount() > 0) {
        engine::Transform& rig = transform.GetChild(0);
        rig.SetLocalPosition({0, 0, 0});
        rig.SetLocalRotation(engine::QuaternionIdentity());
    }
}

void CarHoodCamera::Reflect(engine::TypeBuilder<CarHoodCamera>& t) {
    t.Field("shakeFixes", &CarHoodCamera::shakeFixes).Method("FixShake", &CarHoodCamera::FixShake);
}

void CarCameraConfig::Reflect(engine::TypeBuilder<CarCameraConfig>& t) {
    t.Field("distance", &CarCameraConfig::distance).Field("height", &CarCameraConfig::height);
}

// With a target at the origin and the default distances, the first spot is 25 ahead, 8 to the
// right and 4 up; the second is 8 to the left instead.
void CarFixedCamera::ChangePosition() {
    // Counted before the target check, so a call without a target still switches the side used
    // next.
    ++moves;
    if (!target) return;
    // Ahead of the target and to one side, alternating, so the vehicle drives past.
    const Vector3 ahead = target->Forward() * spotDistance;
    const Vector3 side = target->Right() * ((moves % 2) ? 8.0f : -8.0f);
    transform.SetPosition(target->Position() + ahead + side + Vector3{0, spotHeight, 0});
}

void CarFixedCamera::LateUpdate() {
    // Changes only the rotation; the camera stays at its spot until ChangePosition is called.
    if (canTrackNow && target) transform.LookAt(target->Position());
}

void CarFixedCamera::Reflect(engine::TypeBuilder<CarFixedCamera>& t) {
    t.Field("canTrackNow", &CarFixedCamera::canTrackNow)
        .Field("target", &CarFixedCamera::target)
        .Field("spotDistance", &CarFixedCamera::spotDistance)
        .Field("spotHeight", &CarFixedCamera::spotHeight)
        .Method("ChangePosition", &CarFixedCamera::ChangePosition);
}

void CarCinematicCamera::Reflect(engine::TypeBuilder<CarCinematicCamera>& t) {
    t.Field("pivot", &CarCinematicCamera::pivot).Field("targetFOV", &CarCinematicCamera::targetFOV);
}

void CarSettings::Reflect(engine::TypeBuilder<CarSettings>& t) {
    t.Field("changeCameraKey", &CarSettings::changeCameraKey)
        .Field("vehicleLayer", &CarSettings::vehicleLayer);
}

void CarPlayerCollision::AddListener(PlayerCollisionListener* listener) {
    auto& listeners = Listeners();
    // A listener added twice is stored once, so it is told once per collision and a single
    // RemoveListener is enough.
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void CarPlayerCollision::RemoveListener(PlayerCollisionListener* listener) {
    auto& listeners = Listeners();
    // Removing a listener that was never added leaves the list as it is.
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

int CarPlayerCollision::ListenerCount() {
    return static_cast<int>(Listeners().size());
}

void CarPlayerCollision::OnCollisionEnter(const engine::Collision& collision) {
    // By index: a listener may leave while it is told.
    auto& listeners = Listeners();
    for (std::size_t i = 0; i < listeners.size(); ++i)
        listeners[i]->OnPlayerCollision(collision);
}

// CarWheelCamera and CarPlayerCollision have an empty Reflect, so they are registered without
// fields or methods of their own.
void RegisterCarKitTypes() {
    auto& r = engine::TypeRegistry::Get();
    r.Register<CarHoodCamera, engine::Behaviour>("CarHoodCamera");
    r.Register<CarWheelCamera, engine::Behaviour>("CarWheelCamera");
    r.Register<CarCameraConfig, engine::Behaviour>("CarCameraConfig");
    r.Register<CarFixedCamera, engine::Behaviour>("CarFixedCamera");
    r.Register<CarCinematicCamera, engine::Behaviour>("CarCinematicCamera");
    r.Register<CarSettings, engine::Behaviour>("CarSettings");
    r.Register<CarPlayerCollision, engine::Behaviour>("CarPlayerCollision");
}

} // namespace kits::car
