#pragma once
// The engine's math: GLM types under game names plus the helpers gameplay code reaches for every frame.
//
// Space is left-handed: x right, y up, z forward; lengths in metres, angles in degrees. A positive
// angle about an axis follows glm::angleAxis, so yaw +90 turns forward into right, pitch +90 turns
// forward into down and roll +90 turns right into up.
//
// Applying a rotation to a vector is glm's `q * v`. The product `a * b` is the rotation that applies
// b first and then a (b expressed in a's frame), so `(a * b) * v == a * (b * v)`.

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

/// GLM types under the engine's names, so GLM's operators come with them.
using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;

/// Degrees to radians and back.
inline constexpr float Deg2Rad = 0.017453292519943295f;
inline constexpr float Rad2Deg = 57.295779513082321f;
/// Tolerance for comparing values of about unit size.
inline constexpr float Epsilon = 1e-6f;
/// No limit, e.g. for SmoothDamp's maxSpeed.
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

/// Unit directions in world space, plus zero and one.
namespace vec3 {
inline constexpr Vector3 zero{0, 0, 0};
inline constexpr Vector3 one{1, 1, 1};
inline constexpr Vector3 up{0, 1, 0};
inline constexpr Vector3 down{0, -1, 0};
inline constexpr Vector3 forward{0, 0, 1};
inline constexpr Vector3 back{0, 0, -1};
inline constexpr Vector3 right{1, 0, 0};
inline constexpr Vector3 left{-1, 0, 0};
} // namespace vec3

// ---------------------------------------------------------------------------------------------------
// Scalars

/// Clamps value into [min, max].
constexpr float Clamp(float value, float min, float max) {
    return value < min ? min : (value > max ? max : value);
}
/// Clamps value into [min, max].
constexpr int Clamp(int value, int min, int max) {
    return value < min ? min : (value > max ? max : value);
}
/// Clamps value into [0, 1].
constexpr float Clamp01(float value) {
    return Clamp(value, 0.0f, 1.0f);
}

/// a + (b - a) * t, exact at both ends.
inline float LerpUnclamped(float a, float b, float t) {
    return std::lerp(a, b, t);
}
/// Lerp with t clamped to [0, 1].
inline float Lerp(float a, float b, float t) {
    return std::lerp(a, b, Clamp01(t));
}
/// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
inline float InverseLerp(float a, float b, float value) {
    return a == b ? 0.0f : Clamp01((value - a) / (b - a));
}

/// t wrapped into [0, length); 0 when length is not positive.
float Repeat(float t, float length);
/// t bounced between 0 and length.
float PingPong(float t, float length);

/// current moved towards target by at most maxDelta, never past it.
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

/// Shortest turn from current to target, in (-180, 180].
float DeltaAngle(float current, float target);
/// MoveTowards for angles: takes the short way round; the result is not wrapped.
float MoveTowardsAngle(float current, float target, float maxDelta);
/// Lerp for angles: takes the short way round, t clamped; the result is not wrapped.
float LerpAngle(float a, float b, float t);

/// 1 for f >= 0, else -1.
constexpr float Sign(float f) {
    return f >= 0.0f ? 1.0f : -1.0f;
}
/// True when a and b differ only by rounding (relative to their size, with a floor of Epsilon).
inline bool Approximately(float a, float b) {
    float scale = std::fmax(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) <= std::fmax(Epsilon * scale, Epsilon);
}

/// Deterministic 2-D gradient noise in [0, 1]; 0.5 on integer coordinates.
float PerlinNoise(float x, float y);

/// Eases current towards target like a critically damped spring, never overshooting.
/// currentVelocity carries state between calls; smoothTime is roughly the time to arrive.
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                 float deltaTime);
/// SmoothDamp without a speed limit; the last argument is the frame's delta time.
inline float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                        float deltaTime) {
    return SmoothDamp(current, target, currentVelocity, smoothTime, Infinity, deltaTime);
}
/// SmoothDamp for angles: takes the short way round; the result is not wrapped.
float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                      float deltaTime);
/// SmoothDampAngle without a speed limit; the last argument is the frame's delta time.
inline float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                             float deltaTime) {
    return SmoothDampAngle(current, target, currentVelocity, smoothTime, Infinity, deltaTime);
}

// ---------------------------------------------------------------------------------------------------
// Vectors (Vector2, Vector3 and, where it means something, Vector4)

/// Any float GLM vector; the helpers below are written once for all sizes.
template <glm::length_t L, glm::qualifier Q> using FloatVector = glm::vec<L, float, Q>;

/// Sum of component products.
template <glm::length_t L, glm::qualifier Q>
inline float Dot(const FloatVector<L, Q>& a, const FloatVector<L, Q>& b) {
    return glm::dot(a, b);
}
/// Squared length; cheaper than Length for comparisons.
template <glm::length_t L, glm::qualifier Q> inline float SqrLength(const FloatVector<L, Q>& v) {
    return glm::dot(v, v);
}
/// Euclidean length.
template <glm::length_t L, glm::qualifier Q> inline float Length(const FloatVector<L, Q>& v) {
    return std::sqrt(glm::dot(v, v));
}
/// Distance between two points.
template <glm::length_t L, glm::qualifier Q>
inline float Distance(const FloatVector<L, Q>& a, const FloatVector<L, Q>& b) {
    return Length(b - a);
}
/// Unit vector in v's direction; a zero (or vanishingly small) vector stays zero.
template <glm::length_t L, glm::qualifier Q> inline FloatVector<L, Q> Normalized(const FloatVector<L, Q>& v) {
    float sqr = glm::dot(v, v);
    // Below the smallest normal float the squared length has lost its precision: no usable direction.
    if (!(sqr >= std::numeric_limits<float>::min())) return FloatVector<L, Q>(0.0f);
    return v / std::sqrt(sqr);
}
/// Cross product; with x right, y up, z forward, Cross(forward, right) is up.
inline Vector3 Cross(const Vector3& a, const Vector3& b) {
    return glm::cross(a, b);
}

/// a + (b - a) * t without clamping t.
template <glm::length_t L, glm::qualifier Q>
inline FloatVector<L, Q> LerpUnclamped(const FloatVector<L, Q>& a, const FloatVector<L, Q>& b, float t) {
    return a * (1.0f - t) + b * t;
}
/// Lerp with t clamped to [0, 1].
template <glm::length_t L, glm::qualifier Q>
inline FloatVector<L, Q> Lerp(const FloatVector<L, Q>& a, const FloatVector<L, Q>& b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}
/// direction mirrored off a surface with the given unit normal.
template <glm::length_t L, glm::qualifier Q>
inline FloatVector<L, Q> Reflect(const FloatVector<L, Q>& direction, const FloatVector<L, Q>& normal) {
    return direction - 2.0f * glm::dot(direction, normal) * normal;
}
/// v projected onto the line of onNormal (any length); zero when onNormal is zero.
template <glm::length_t L, glm::qualifier Q>
inline FloatVector<L, Q> Project(const FloatVector<L, Q>& v, const FloatVector<L, Q>& onNormal) {
    float sqr = glm::dot(onNormal, onNormal);
    if (!(sqr >= std::numeric_limits<float>::min())) return FloatVector<L, Q>(0.0f);
    return onNormal * (glm::dot(v, onNormal) / sqr);
}
/// v with its component along planeNormal removed.
template <glm::length_t L, glm::qualifier Q>
inline FloatVector<L, Q> ProjectOnPlane(const FloatVector<L, Q>& v, const FloatVector<L, Q>& planeNormal) {
    return v - Project(v, planeNormal);
}
/// current moved towards target by at most maxDistanceDelta, never past it.
template <glm::length_t L, glm::qualifier Q>
inline FloatVector<L, Q> MoveTowards(const FloatVector<L, Q>& current, const FloatVector<L, Q>& target,
                                     float maxDistanceDelta) {
    FloatVector<L, Q> delta = target - current;
    float distance = Length(delta);
    if (distance <= maxDistanceDelta || distance == 0.0f) return target;
    return current + delta * (maxDistanceDelta / distance);
}
/// v shortened to maxLength if it is longer; a negative maxLength counts as 0.
template <glm::length_t L, glm::qualifier Q>
inline FloatVector<L, Q> ClampMagnitude(const FloatVector<L, Q>& v, float maxLength) {
    maxLength = std::fmax(maxLength, 0.0f);
    float sqr = glm::dot(v, v);
    if (sqr <= maxLength * maxLength) return v;
    return v * (maxLength / std::sqrt(sqr));
}
/// Component-wise product.
template <glm::length_t L, glm::qualifier Q>
inline FloatVector<L, Q> Scale(const FloatVector<L, Q>& a, const FloatVector<L, Q>& b) {
    return a * b;
}
/// Component-wise minimum.
template <glm::length_t L, glm::qualifier Q>
inline FloatVector<L, Q> Min(const FloatVector<L, Q>& a, const FloatVector<L, Q>& b) {
    return glm::min(a, b);
}
/// Component-wise maximum.
template <glm::length_t L, glm::qualifier Q>
inline FloatVector<L, Q> Max(const FloatVector<L, Q>& a, const FloatVector<L, Q>& b) {
    return glm::max(a, b);
}

/// Unsigned angle between two directions in degrees, [0, 180]; 0 if either is zero.
float Angle(const Vector2& a, const Vector2& b);
/// Unsigned angle between two directions in degrees, [0, 180]; 0 if either is zero.
float Angle(const Vector3& a, const Vector3& b);
/// Angle from `from` to `to`, positive counter-clockwise (right towards up).
float SignedAngle(const Vector2& from, const Vector2& to);
/// Angle from `from` to `to`, positive when turning about axis the way AngleAxis turns.
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);

// ---------------------------------------------------------------------------------------------------
// Quaternions

/// The rotation that changes nothing.
constexpr Quaternion QuaternionIdentity() {
    return Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
}
/// Turn of `degrees` about axis (any length); identity for a zero axis.
Quaternion AngleAxis(float degrees, const Vector3& axis);
/// Roll z about z, then pitch x about x, then yaw y about y (q = qy * qx * qz).
Quaternion Euler(float x, float y, float z);
/// Euler with the angles packed as (x, y, z).
inline Quaternion Euler(const Vector3& degrees) {
    return Euler(degrees.x, degrees.y, degrees.z);
}
/// Euler angles that rebuild q through Euler(), each in [0, 360); at straight up/down, z is 0.
Vector3 ToEuler(const Quaternion& q);
/// Rotation whose forward (z) is `forward` and whose up is as close to `up` as possible.
/// Identity for a zero forward; forward parallel to up still gives a rotation that faces forward.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = vec3::up);
/// Shortest rotation turning direction `from` into direction `to`; opposite directions turn about the
/// axis closest to world up.
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
/// Interpolation along the shortest arc at constant angular speed, t not clamped.
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
/// SlerpUnclamped with t clamped to [0, 1].
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
/// Normalised component lerp along the shortest arc, t clamped to [0, 1]; cheaper than Slerp.
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
/// The opposite rotation; identity for a zero quaternion.
Quaternion Inverse(const Quaternion& q);
/// Angle in degrees of the turn from a to b, [0, 180].
float Angle(const Quaternion& a, const Quaternion& b);
/// from turned towards to by at most maxDegreesDelta, never past it.
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);
/// Four-component dot product; its sign tells which of q and -q is nearer.
inline float Dot(const Quaternion& a, const Quaternion& b) {
    return glm::dot(a, b);
}
/// Unit-length q; identity for a zero quaternion.
Quaternion Normalized(const Quaternion& q);

/// Eases a Vector3 towards target like SmoothDamp, limiting the speed by length.
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity, float smoothTime,
                   float maxSpeed, float deltaTime);
/// Vector3 SmoothDamp without a speed limit; the last argument is the frame's delta time.
inline Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                          float smoothTime, float deltaTime) {
    return SmoothDamp(current, target, currentVelocity, smoothTime, Infinity, deltaTime);
}

/// Matrix that scales, then rotates, then translates.
glm::mat4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);

// ---------------------------------------------------------------------------------------------------
// Color

/// Linear RGBA with components nominally in [0, 1].
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f)
        : r(red), g(green), b(blue), a(alpha) {}
    constexpr bool operator==(const Color&) const = default;

    /// Common colours; Clear is transparent black, Gray is half grey.
    static const Color White;
    static const Color Black;
    static const Color Red;
    static const Color Green;
    static const Color Blue;
    static const Color Yellow;
    static const Color Clear;
    static const Color Gray;

    /// Parses "#rrggbb" or "#rrggbbaa" (either case); nullopt for anything else.
    static std::optional<Color> FromHex(std::string_view text);
    /// "#rrggbbaa" in lower case, components clamped to [0, 1].
    std::string ToHex() const;
};

inline constexpr Color Color::White{1, 1, 1, 1};
inline constexpr Color Color::Black{0, 0, 0, 1};
inline constexpr Color Color::Red{1, 0, 0, 1};
inline constexpr Color Color::Green{0, 1, 0, 1};
inline constexpr Color Color::Blue{0, 0, 1, 1};
inline constexpr Color Color::Yellow{1, 1, 0, 1};
inline constexpr Color Color::Clear{0, 0, 0, 0};
inline constexpr Color Color::Gray{0.5f, 0.5f, 0.5f, 1};

/// Component-wise lerp with t clamped to [0, 1].
inline Color Lerp(const Color& a, const Color& b, float t) {
    t = Clamp01(t);
    return {std::lerp(a.r, b.r, t), std::lerp(a.g, b.g, t), std::lerp(a.b, b.b, t), std::lerp(a.a, b.a, t)};
}

} // namespace engine
