#include "platform/engine/math/math.h"

#include <glm/gtc/quaternion.hpp>

namespace engine {

namespace {

constexpr float TinySqrLength = std::numeric_limits<float>::min();

} // namespace

// ---------------------------------------------------------------------------------------------------
// Scalars

float Repeat(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    float result = t - std::floor(t / length) * length;
    // A tiny negative t lands on length itself after rounding; that is the same place as 0.
    if (!(result >= 0.0f) || result >= length) return 0.0f;
    return result;
}

float PingPong(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    float wrapped = Repeat(t, 2.0f * length);
    return length - std::fabs(wrapped - length);
}

float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    return delta > 180.0f ? delta - 360.0f : delta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    if (std::fabs(delta) <= maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::fmax(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float decay = std::exp(-omega * deltaTime);

    // Capping the offset caps the spring's pull, and so its cruising speed at about maxSpeed.
    float maxOffset = std::fmax(maxSpeed, 0.0f) * smoothTime;
    float offset = Clamp(current - target, -maxOffset, maxOffset);
    float pulledTarget = current - offset;

    // Exact step of x'' = -omega^2 x - 2 omega x' (critical damping) over deltaTime.
    float drift = (currentVelocity + omega * offset) * deltaTime;
    currentVelocity = (currentVelocity - omega * drift) * decay;
    float result = pulledTarget + (offset + drift) * decay;

    // A strong initial velocity can carry the spring past the goal; stop there instead.
    if ((target - current) * (result - target) > 0.0f) {
        result = target;
        currentVelocity = 0.0f;
    }
    return result;
}

float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                      float deltaTime) {
    return SmoothDamp(current, current + DeltaAngle(current, target), currentVelocity, smoothTime, maxSpeed,
                      deltaTime);
}

Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity, float smoothTime,
                   float maxSpeed, float deltaTime) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::fmax(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float decay = std::exp(-omega * deltaTime);

    Vector3 offset = ClampMagnitude(current - target, std::fmax(maxSpeed, 0.0f) * smoothTime);
    Vector3 pulledTarget = current - offset;

    Vector3 drift = (currentVelocity + omega * offset) * deltaTime;
    currentVelocity = (currentVelocity - omega * drift) * decay;
    Vector3 result = pulledTarget + (offset + drift) * decay;

    if (glm::dot(target - current, result - target) > 0.0f) {
        result = target;
        currentVelocity = vec3::zero;
    }
    return result;
}

// ---------------------------------------------------------------------------------------------------
// Vectors

float Angle(const Vector2& a, const Vector2& b) {
    if (SqrLength(a) < TinySqrLength || SqrLength(b) < TinySqrLength) return 0.0f;
    // atan2 keeps its precision for nearly parallel vectors, where acos of the dot product does not.
    float cross = a.x * b.y - a.y * b.x;
    return std::atan2(std::fabs(cross), glm::dot(a, b)) * Rad2Deg;
}

float Angle(const Vector3& a, const Vector3& b) {
    if (SqrLength(a) < TinySqrLength || SqrLength(b) < TinySqrLength) return 0.0f;
    return std::atan2(Length(glm::cross(a, b)), glm::dot(a, b)) * Rad2Deg;
}

float SignedAngle(const Vector2& from, const Vector2& to) {
    float cross = from.x * to.y - from.y * to.x;
    return cross < 0.0f ? -Angle(from, to) : Angle(from, to);
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    float side = glm::dot(axis, glm::cross(from, to));
    return side < 0.0f ? -Angle(from, to) : Angle(from, to);
}

// ---------------------------------------------------------------------------------------------------
// Quaternions

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    Vector3 unit = Normalized(axis);
    if (unit == vec3::zero) return QuaternionIdentity();
    return glm::angleAxis(degrees * Deg2Rad, unit);
}

Quaternion Euler(float x, float y, float z) {
    return AngleAxis(y, vec3::up) * AngleAxis(x, vec3::right) * AngleAxis(z, vec3::forward);
}

Vector3 ToEuler(const Quaternion& rotation) {
    Quaternion q = Normalized(rotation);
    // Pitch from the matrix of qy * qx * qz: m12 = -sin x and (m10, m11) = cos x * (sin z, cos z).
    float m10 = 2.0f * (q.x * q.y + q.w * q.z);
    float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    float x = std::atan2(-m12, std::sqrt(m10 * m10 + m11 * m11));
    // Expanding qy * qx * qz in half angles: (w + qx, qy - qz) = k1 (cos, sin)((y - z) / 2) and
    // (w - qx, qy + qz) = k2 (cos, sin)((y + z) / 2). Looking down k2 -> 0, but then only y - z
    // changes the rotation (and y + z looking up), so yaw and roll stay accurate up to the poles.
    float halfDifference = std::atan2(q.y - q.z, q.w + q.x);
    float halfSum = std::atan2(q.y + q.z, q.w - q.x);
    // At a pole the other half is rounding noise: give the whole turn to yaw and leave roll at 0.
    constexpr float PoleSqr = 1e-12f;
    if ((q.y + q.z) * (q.y + q.z) + (q.w - q.x) * (q.w - q.x) < PoleSqr) {
        halfSum = halfDifference;
    } else if ((q.y - q.z) * (q.y - q.z) + (q.w + q.x) * (q.w + q.x) < PoleSqr) {
        halfDifference = halfSum;
    }
    float y = halfSum + halfDifference;
    float z = halfSum - halfDifference;
    return {Repeat(x * Rad2Deg, 360.0f), Repeat(y * Rad2Deg, 360.0f), Repeat(z * Rad2Deg, 360.0f)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = Normalized(forward);
    if (f == vec3::zero) return QuaternionIdentity();
    Vector3 right = glm::cross(Normalized(up), f);
    // Up gives no sideways hint when it lies along forward; pitch straight there from identity instead.
    if (SqrLength(right) < 1e-12f) return FromToRotation(vec3::forward, f);
    right = Normalized(right);
    Vector3 trueUp = glm::cross(f, right);
    return Normalized(glm::quat_cast(glm::mat3(right, trueUp, f)));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = Normalized(from);
    Vector3 b = Normalized(to);
    if (a == vec3::zero || b == vec3::zero) return QuaternionIdentity();
    // The half-way quaternion (1 + cos, sin * axis), normalised, turns by the angle between a and b.
    float cosAngle = glm::dot(a, b);
    Vector3 sinAxis = glm::cross(a, b);
    float sinSqr = glm::dot(sinAxis, sinAxis);
    if (cosAngle < 0.0f && sinSqr < 1e-7f) {
        // Opposite: the cross product is rounding noise. Any axis perpendicular to a does; the one
        // nearest world up turns a level thing about, and right serves when a itself is vertical.
        Vector3 axis = ProjectOnPlane(vec3::up, a);
        if (SqrLength(axis) < 0.01f) axis = ProjectOnPlane(vec3::right, a);
        axis = Normalized(axis);
        return Quaternion(0.0f, axis.x, axis.y, axis.z);
    }
    // 1 + cos cancels badly past 90 degrees; 1 - sqrt(1 - sin^2) rewritten keeps its digits.
    float w =
        cosAngle >= 0.0f ? 1.0f + cosAngle : sinSqr / (1.0f + std::sqrt(std::fmax(0.0f, 1.0f - sinSqr)));
    return Normalized(Quaternion(w, sinAxis.x, sinAxis.y, sinAxis.z));
}

Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    Quaternion end = b;
    float cosTheta = glm::dot(a, b);
    if (cosTheta < 0.0f) {
        end = -b;
        cosTheta = -cosTheta;
    }
    // Nearly equal: sin(theta) is too small to divide by, and a straight line is just as good.
    if (cosTheta > 0.9995f) return Normalized(a * (1.0f - t) + end * t);
    float theta = std::acos(std::fmin(cosTheta, 1.0f));
    float sinTheta = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / sinTheta;
    float wb = std::sin(t * theta) / sinTheta;
    return Normalized(a * wa + end * wb);
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Clamp01(t));
}

Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Clamp01(t);
    Quaternion end = glm::dot(a, b) < 0.0f ? -b : b;
    return Normalized(a * (1.0f - t) + end * t);
}

Quaternion Inverse(const Quaternion& q) {
    float sqr = glm::dot(q, q);
    if (!(sqr >= TinySqrLength)) return QuaternionIdentity();
    return glm::conjugate(q) / sqr;
}

float Angle(const Quaternion& a, const Quaternion& b) {
    Quaternion delta = glm::conjugate(a) * b;
    float sinHalf = std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z);
    return 2.0f * std::atan2(sinHalf, std::fabs(delta.w)) * Rad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle <= maxDegreesDelta || angle == 0.0f) return to;
    return SlerpUnclamped(from, to, maxDegreesDelta / angle);
}

Quaternion Normalized(const Quaternion& q) {
    float sqr = glm::dot(q, q);
    if (!(sqr >= TinySqrLength)) return QuaternionIdentity();
    return q / std::sqrt(sqr);
}

glm::mat4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    glm::mat3 r = glm::mat3_cast(Normalized(rotation));
    glm::mat4 m(1.0f);
    m[0] = Vector4(r[0] * scale.x, 0.0f);
    m[1] = Vector4(r[1] * scale.y, 0.0f);
    m[2] = Vector4(r[2] * scale.z, 0.0f);
    m[3] = Vector4(position, 1.0f);
    return m;
}

} // namespace engine
