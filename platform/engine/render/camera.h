#pragma once
// Cameras. A camera looks along its Transform's forward (z) with y up and fills the whole screen.
// Screen points are pixels from the bottom left with z the distance in front of the camera in metres;
// viewport points are the same with x and y as fractions of the screen.

#include "platform/engine/core/component.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/math/math.h"

namespace engine {

/// A half-line from a camera into the world; the direction has unit length.
struct ViewRay {
    Vector3 origin{0, 0, 0};
    Vector3 direction{0, 0, 1};
};

/// A view into the world, filling the screen.
class Camera : public Behaviour {
public:
    /// Vertical, in degrees.
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    /// Half the view's height in metres, when orthographic.
    float orthographicSize = 5;
    /// Higher draws later (over lower ones).
    float depth = 0;

    /// The first enabled camera on an active object tagged "MainCamera", in hierarchy order; or nullptr.
    static Camera* Main();

    /// Screen width over height.
    static float Aspect();
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    /// From the near plane through the screen point (its z is ignored), for physics ray casts.
    ViewRay ScreenPointToRay(Vector3 screen) const;
    static Vector3 ScreenToViewportPoint(Vector3 screen);
    static Vector3 ViewportToScreenPoint(Vector3 viewport);

    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;

    static void Reflect(TypeBuilder<Camera>& t);
};

} // namespace engine
