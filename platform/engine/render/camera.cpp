/*
 * Converts points between world, viewport and screen space and finds the main camera. A world
 * point is turned into the camera's local space, divided by half the view's extent to give
 * viewport fractions, and multiplied by the Screen size to give pixels; the way back undoes these
 * steps in reverse. Cameras enter a shared list in OnEnable and leave it in OnDisable or the
 * destructor, and Main() looks there first.
 */
#include "platform/engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/platform_services/screen.h"

namespace engine {

namespace {
constexpr const char* kMainCameraTag = "MainCamera";

// Enabled cameras, so Main() looks at a handful of components rather than every object.
struct EnabledCameraList {
    std::vector<Camera*> cameras;
};
std::vector<Camera*>& EnabledCameras() { return CurrentState<EnabledCameraList>().cameras; }
// Does nothing for a camera that is not in the list, so the destructor can run after OnDisable.
void Forget(Camera* camera) {
    auto& list = EnabledCameras();
    list.erase(std::remove(list.begin(), list.end(), camera), list.end());
}
// Checked on each call rather than when the camera is listed, so a changed tag counts at once.
bool IsMainCandidate(const Camera* c) { return c->IsActiveAndEnabled() && c->CompareTag(kMainCameraTag); }

// Half the view's size at one metre (perspective) or in metres (orthographic).
Vector2 HalfExtent(const Camera& c) {
    // fieldOfView is the full vertical angle, so half of it goes into the tangent: 60 degrees
    // gives tan(30°), about 0.577, and at 1280 by 720 the half width is about 1.026.
    float halfHeight = c.orthographic ? c.orthographicSize : std::tan(c.fieldOfView * 0.5f * Deg2Rad);
    return {halfHeight * Camera::Aspect(), halfHeight};
}
} // namespace

Camera* Camera::Main() {
    Camera* first = nullptr;
    int candidates = 0;
    for (Camera* c : EnabledCameras())
        if (IsMainCandidate(c) && candidates++ == 0) first = c;
    // The list is in the order of enabling, so it can settle the answer only when there is no
    // candidate or just one.
    if (candidates <= 1) return first;
    // Several: the first in hierarchy order wins.
    Camera* found = nullptr;
    Engine::Current().ForEachObject([f = &found](GameObject& g) {
        // The callback cannot end the walk, so after a match the remaining objects are passed over
        // here.
        if (*f) return;
        for (const auto& component : g.Components())
            if (auto* c = dynamic_cast<Camera*>(component.get()); c && IsMainCandidate(c)) {
                *f = c;
                return;
            }
    }, false);
    return found;
}

float Camera::Aspect() { return static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height()); }

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 local = Inverse(transform.Rotation()) * (world - transform.Position());
    Vector2 half = HalfExtent(*this);
    float scale = 1;
    if (!orthographic) {
        // A point level with the camera has no projection; keep the sign and stay finite.
        float z = std::fabs(local.z) < Epsilon ? (local.z < 0 ? -Epsilon : Epsilon) : local.z;
        scale = 1 / z;
    }
    // The centre of the view is 0.5 and an offset of one half extent reaches the edge: at 60
    // degrees, a point 10 m ahead and 5.77 m up gives y = 0.5 + 0.5 * 5.77 * 0.1 / 0.577 = 1. The
    // unclamped local z is returned, so it is negative behind the camera.
    return {0.5f + 0.5f * local.x * scale / half.x, 0.5f + 0.5f * local.y * scale / half.y, local.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    Vector2 half = HalfExtent(*this);
    // A perspective view widens with distance, so z scales the offsets; at z = 0 every viewport
    // point lands on the camera's position.
    float scale = orthographic ? 1 : viewport.z;
    Vector3 local{(viewport.x - 0.5f) * 2 * half.x * scale, (viewport.y - 0.5f) * 2 * half.y * scale, viewport.z};
    return transform.Position() + transform.Rotation() * local;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

ViewRay Camera::ScreenPointToRay(Vector3 screen) const {
    // Two depths under the same pixel give the line. In perspective the directions fan out from
    // the camera, while in orthographic mode they are parallel and only the origin moves. The far
    // plane must lie beyond the near one for the ray to point forward.
    Vector3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    Vector3 farPoint = ScreenToWorldPoint({screen.x, screen.y, farClipPlane});
    return {nearPoint, Normalized(farPoint - nearPoint)};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) {
    return {screen.x / static_cast<float>(Screen::Width()), screen.y / static_cast<float>(Screen::Height()),
            screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) {
    return {viewport.x * static_cast<float>(Screen::Width()), viewport.y * static_cast<float>(Screen::Height()),
            viewport.z};
}

void Camera::OnEnable() {
    // Keeps the camera listed once if OnEnable runs again; a duplicate would count as a second
    // candidate in Main().
    Forget(this);
    EnabledCameras().push_back(this);
}

void Camera::OnDisable() { Forget(this); }

// An engine torn down frees its objects without disabling them.
Camera::~Camera() { Forget(this); }

void Camera::Reflect(TypeBuilder<Camera>& t) {
    t.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("depth", &Camera::depth)
        .Setter<float>("fieldOfView", [](Camera& c, float fov) { c.fieldOfView = fov; });
}

} // namespace engine
