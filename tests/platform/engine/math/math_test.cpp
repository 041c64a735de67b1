/*
 * Pins down the behaviour of the engine's math functions: the rotation conventions first, then
 * quaternions, vectors, scalars, smoothing and colours. Tests with many inputs walk a table of
 * cases and name the current one through SCOPED_TRACE or a streamed message, so a failure shows
 * which row broke. Rotations are compared by the angle between them, because one rotation has two
 * quaternions and several Euler triples. Exact comparison is kept for results that must be the
 * very end value, zero or identity, and tolerances cover the rest.
 */
#include "platform/engine/math/math.h"

#include <cmath>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

using namespace engine;

namespace glm {
// Readable failures for the GLM types.
void PrintTo(const vec3& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
// gtest finds PrintTo through the namespace of the argument's type, so the overloads stand in glm
// and engine and not in the unnamed namespace. The real part comes first.
void PrintTo(const quat& q, std::ostream* os) {
    *os << "quat(w " << q.w << ", " << q.x << ", " << q.y << ", " << q.z << ")";
}
} // namespace glm

namespace engine {
// Hex has 8 bits per channel, so two colours that compare unequal can print the same.
void PrintTo(const Color& c, std::ostream* os) {
    *os << c.ToHex();
}
} // namespace engine

namespace {

// The tolerance is an absolute distance, not one per axis. A NaN error makes the comparison false
// and so counts as a failure.
testing::AssertionResult Near(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
    float error = Distance(actual, expected);
    if (error <= tolerance) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is " << error << " from ("
           << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Same rotation: q and -q both count.
testing::AssertionResult SameRotation(const Quaternion& actual, const Quaternion& expected,
                                      float toleranceDegrees = 1e-3f) {
    // Angle itself ignores the sign of a quaternion, which AngleRotateTowardsAndInverse checks
    // separately with -b.
    float angle = Angle(actual, expected);
    if (angle <= toleranceDegrees) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

// The length is the root of the quaternion's dot product with itself. A NaN or infinite component
// is reported as a failure too.
testing::AssertionResult IsUnit(const Quaternion& q) {
    float length = std::sqrt(Dot(q, q));
    if (std::isfinite(length) && std::fabs(length - 1.0f) < 1e-5f) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "length " << length;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Conventions

TEST(MathConventions, EulerTurnsAxesTheAgreedWay) {
    struct Case {
        Vector3 euler;
        Vector3 input;
        Vector3 expected;
    };
    // The rows with two angles fix the order roll, pitch, yaw. In {90, 90, 0} pitch takes forward
    // to down, and yaw about up leaves down alone. With yaw first, forward would become right,
    // which lies on the pitch axis and would stay there.
    const Case cases[] = {
        {{0, 90, 0}, vec3::forward, vec3::right},  // yaw right
        {{90, 0, 0}, vec3::forward, vec3::down},   // pitch down
        {{0, 0, 90}, vec3::right, vec3::up},       // roll
        {{-90, 0, 0}, vec3::forward, vec3::up},    // pitch up
        {{0, -90, 0}, vec3::forward, vec3::left},  // yaw left
        {{0, 180, 0}, vec3::forward, vec3::back},  // about-turn
        {{90, 90, 0}, vec3::forward, vec3::down},  // pitch applies before yaw
        {{90, 0, 90}, vec3::right, vec3::forward}, // roll applies before pitch
        {{0, 90, 90}, vec3::right, vec3::up},      // roll applies before yaw
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "Euler(" << c.euler.x << ", " << c.euler.y << ", " << c.euler.z << ")");
        EXPECT_TRUE(Near(Euler(c.euler) * c.input, c.expected));
        EXPECT_TRUE(Near(Euler(c.euler.x, c.euler.y, c.euler.z) * c.input, c.expected));
    }
}

TEST(MathConventions, ProductAppliesTheRightHandSideFirst) {
    Quaternion yaw = AngleAxis(90, vec3::up);
    Quaternion pitch = AngleAxis(90, vec3::right);
    // Read from right to left: pitch turns forward to down, which yaw cannot move. In the swapped
    // product yaw turns forward to right, which pitch cannot move.
    EXPECT_TRUE(Near((yaw * pitch) * vec3::forward, vec3::down));
    EXPECT_TRUE(Near((pitch * yaw) * vec3::forward, vec3::right));
    EXPECT_TRUE(SameRotation(yaw * pitch, Euler(90, 90, 0)));
}

TEST(MathConventions, ToEulerRoundTripsWithAnglesInRange) {
    const Vector3 angles[] = {
        {0, 0, 0},       {10, 20, 30},     {-10, -20, -30}, {45, 135, 225}, {80, 359, 1}, {-80, 190, 170},
        {30, 720, -400}, {271, 5, 359.5f}, {89, 45, 10},    {0, 0, 180},    {179, 0, 0},  {123, 321, 213},
    };
    for (const Vector3& v : angles) {
        SCOPED_TRACE(testing::Message() << "Euler(" << v.x << ", " << v.y << ", " << v.z << ")");
        // Angles are not compared one by one here, because a pitch beyond 90 has another spelling:
        // {179, 0, 0} is the same rotation as {1, 180, 180}. Only the range and the rebuilt
        // rotation are checked.
        Vector3 back = ToEuler(Euler(v));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        EXPECT_TRUE(SameRotation(Euler(back), Euler(v)));
    }
    // Within pitch (-90, 90) the angles come back as given, modulo 360.
    Vector3 back = ToEuler(Euler(-30, 200, -45));
    // Negative angles come back with 360 added: -30 as 330 and -45 as 315.
    EXPECT_NEAR(back.x, 330, 1e-3);
    EXPECT_NEAR(back.y, 200, 1e-3);
    EXPECT_NEAR(back.z, 315, 1e-3);
}

TEST(MathConventions, ToEulerAtStraightUpOrDownGivesTheTurnToYaw) {
    struct Case {
        Vector3 euler;
        Vector3 expected;
    };
    // Looking straight down, roll after pitch is the same as yaw the other way.
    const Case cases[] = {
        {{90, 30, 0}, {90, 30, 0}},
        {{90, 30, 40}, {90, 350, 0}},
        {{-90, 200, 0}, {270, 200, 0}},
        {{270, 10, 20}, {270, 30, 0}},
    };
    // At the poles yaw and roll turn about the same line, so only their combination is left and
    // roll comes back as 0. Looking down it is yaw minus roll, 30 - 40 = -10, given as 350;
    // looking up it is yaw plus roll, 10 + 20 = 30.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "Euler(" << c.euler.x << ", " << c.euler.y << ", " << c.euler.z << ")");
        Vector3 back = ToEuler(Euler(c.euler));
        // DeltaAngle compares around the circle, so a result of 359.9999 counts as close to 0.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(DeltaAngle(back[i], c.expected[i]), 0, 1e-3) << "axis " << i;
        EXPECT_TRUE(SameRotation(Euler(back), Euler(c.euler)));
    }
    // A hair away from the pole yaw and roll are told apart again, still rebuilding the rotation.
    for (float pitch : {89.99f, 89.999f, -89.999f, 90.001f}) {
        // The pitch of 90.001 lies past the pole and may come back as a different triple, so only
        // the rotation is compared.
        Quaternion q = Euler(pitch, 10, 20);
        EXPECT_TRUE(SameRotation(Euler(ToEuler(q)), q)) << pitch;
    }
}

// ---------------------------------------------------------------------------------------------------
// Quaternions

TEST(MathQuaternion, LookRotationFacesForwardWithUpAsNearAsPossible) {
    struct Case {
        Vector3 forward;
        Vector3 up;
    };
    const Case cases[] = {
        {vec3::forward, vec3::up},    {vec3::right, vec3::up},   {vec3::back, vec3::up},
        {{1, 1, 1}, vec3::up},        {{0, -0.3f, 2}, vec3::up}, {{3, 0, 4}, {1, 1, 0}},
        {vec3::forward, vec3::right},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "forward (" << c.forward.x << ", " << c.forward.y << ", " << c.forward.z << ")");
        Quaternion q = LookRotation(c.forward, c.up);
        ASSERT_TRUE(IsUnit(q));
        // The directions need not have unit length: {3, 0, 4} must turn the forward axis to {0.6,
        // 0, 0.8}.
        Vector3 f = Normalized(c.forward);
        EXPECT_TRUE(Near(q * vec3::forward, f));
        // The ideal up: the hint with its forward part removed.
        EXPECT_TRUE(Near(q * vec3::up, Normalized(ProjectOnPlane(c.up, f))));
    }
    EXPECT_TRUE(SameRotation(LookRotation(vec3::right), Euler(0, 90, 0)));
    // With the up hint left out, a direction that slopes down by 45 degrees is a positive pitch
    // without roll.
    EXPECT_TRUE(SameRotation(LookRotation({0, -1, 1}), Euler(45, 0, 0)));
}

TEST(MathQuaternion, LookRotationDegenerateInputs) {
    // A zero direction gives nothing to face, so the result is exactly the identity.
    EXPECT_EQ(LookRotation(vec3::zero), QuaternionIdentity());
    // Forward along up (looking straight up or down) has no sideways hint but must still face forward.
    const Vector3 forwards[] = {vec3::up, vec3::down, {0, 5, 0}, {1e-7f, 1, 0}, {0, -1, 1e-7f}};
    for (const Vector3& f : forwards) {
        Quaternion q = LookRotation(f, vec3::up);
        ASSERT_TRUE(IsUnit(q));
        // Two of the inputs are only almost parallel to up, and their sideways part of 1e-7 is
        // close to float precision, hence the wider tolerance.
        EXPECT_TRUE(Near(q * vec3::forward, Normalized(f), 1e-4f));
    }
    // Of all the rotations that face straight up, the one expected is a pure pitch, which keeps
    // the right axis where it was.
    EXPECT_TRUE(SameRotation(LookRotation(vec3::up), Euler(-90, 0, 0)));
    // The same with an up hint that is not world up.
    Vector3 slanted{1, 2, 3};
    for (const Vector3& f : {slanted, -slanted}) {
        // The hint is four times as long as the direction, so the parallel case has to be
        // recognised whatever the lengths are.
        Quaternion q = LookRotation(f, slanted * 4.0f);
        ASSERT_TRUE(IsUnit(q));
        EXPECT_TRUE(Near(q * vec3::forward, Normalized(f), 1e-4f));
    }
    // Without an up hint the roll is left open; the test asks only for a unit rotation that faces
    // the right way.
    Quaternion noUp = LookRotation(vec3::right, vec3::zero);
    EXPECT_TRUE(IsUnit(noUp));
    EXPECT_TRUE(Near(noUp * vec3::forward, vec3::right));
}

TEST(MathQuaternion, FromToRotationTurnsFromIntoTo) {
    struct Case {
        Vector3 from;
        Vector3 to;
    };
    // Opposite vectors have no single turning axis, since their cross product is zero. The last
    // two rows are almost opposite, where that product is tiny and an axis taken from it is easily
    // spoilt by rounding.
    const Case cases[] = {
        {vec3::forward, vec3::right}, {vec3::up, {1, 1, 0}},           {{1, 2, 3}, {-3, 0.5f, 2}},
        {{0, 0, 2}, {0, 0, 5}},       {vec3::forward, vec3::back},     {vec3::up, vec3::down},
        {{1, 2, 3}, {-1, -2, -3}},    {vec3::forward, {1e-3f, 0, -1}}, {vec3::right, {-1, 2e-3f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from (" << c.from.x << ", " << c.from.y << ", " << c.from.z
                                        << ") to (" << c.to.x << ", " << c.to.y << ", " << c.to.z << ")");
        Quaternion q = FromToRotation(c.from, c.to);
        ASSERT_TRUE(IsUnit(q));
        EXPECT_TRUE(Near(q * Normalized(c.from), Normalized(c.to), 1e-4f));
        // The shortest turn: exactly the angle between the two.
        EXPECT_NEAR(Angle(QuaternionIdentity(), q), Angle(c.from, c.to), 0.01f);
    }
    EXPECT_TRUE(SameRotation(FromToRotation(vec3::up, vec3::up), QuaternionIdentity()));
    // A zero vector has no direction to turn from, so nothing is turned.
    EXPECT_EQ(FromToRotation(vec3::zero, vec3::up), QuaternionIdentity());
    // Turning about keeps up up.
    EXPECT_TRUE(Near(FromToRotation(vec3::forward, vec3::back) * vec3::up, vec3::up));
}

TEST(MathQuaternion, SlerpAndLerpClampAndTakeTheShortPath) {
    Quaternion a = QuaternionIdentity();
    Quaternion b = AngleAxis(90, vec3::up);
    // Lerp is overloaded, so the cast picks the quaternion version. The shared checks hold for
    // both functions: at 0.5 the two agree by symmetry, while at 0.3, where they differ, only the
    // length is checked.
    for (auto interpolate :
         {&Slerp, static_cast<Quaternion (*)(const Quaternion&, const Quaternion&, float)>(&Lerp)}) {
        EXPECT_TRUE(SameRotation(interpolate(a, b, -1), a));
        EXPECT_TRUE(SameRotation(interpolate(a, b, 0), a));
        EXPECT_TRUE(SameRotation(interpolate(a, b, 1), b));
        EXPECT_TRUE(SameRotation(interpolate(a, b, 3), b));
        EXPECT_TRUE(SameRotation(interpolate(a, b, 0.5f), AngleAxis(45, vec3::up)));
        // -b is the same rotation; interpolating towards it must not go the long way round.
        EXPECT_TRUE(SameRotation(interpolate(a, -b, 0.5f), AngleAxis(45, vec3::up)));
        // 350 degrees is 10 the other way.
        EXPECT_TRUE(SameRotation(interpolate(a, AngleAxis(350, vec3::up), 0.5f), AngleAxis(-5, vec3::up)));
        EXPECT_TRUE(IsUnit(interpolate(a, b, 0.3f)));
    }
    // Slerp moves at constant angular speed; normalised lerp does not.
    EXPECT_NEAR(Angle(a, Slerp(a, b, 0.25f)), 22.5f, 1e-3f);
    // The unclamped form carries on along the same arc: 2 times 90 is 180 degrees, and -0.5 times
    // 90 is 45 degrees the other way.
    EXPECT_TRUE(SameRotation(SlerpUnclamped(a, b, 2), AngleAxis(180, vec3::up)));
    EXPECT_TRUE(SameRotation(SlerpUnclamped(a, b, -0.5f), AngleAxis(-45, vec3::up)));
    // The usual slerp weights divide by the sine of the angle between the inputs, which is almost
    // 0 here. The result must still be half of 0.01 degrees.
    Quaternion tiny = AngleAxis(0.01f, vec3::right);
    EXPECT_TRUE(SameRotation(Slerp(a, tiny, 0.5f), AngleAxis(0.005f, vec3::right), 1e-4f));
}

TEST(MathQuaternion, AngleRotateTowardsAndInverse) {
    Quaternion a = Euler(10, 20, 30);
    // Multiplying on the right turns about the up axis of a itself, so the two are 90 degrees
    // apart whatever a is.
    Quaternion b = a * AngleAxis(90, vec3::up);
    EXPECT_NEAR(Angle(a, b), 90, 1e-3);
    EXPECT_NEAR(Angle(a, -b), 90, 1e-3);
    EXPECT_NEAR(Angle(QuaternionIdentity(), AngleAxis(350, vec3::up)), 10, 1e-3);
    // The cosine of so small an angle rounds to 1 in a float, so an arc cosine alone would return
    // 0.
    EXPECT_NEAR(Angle(QuaternionIdentity(), AngleAxis(0.001f, vec3::up)), 0.001f, 1e-5);

    // 30 degrees from a and 60 left to b add up to the full 90, which shows that the step lies on
    // the shortest arc.
    Quaternion step = RotateTowards(a, b, 30);
    EXPECT_NEAR(Angle(a, step), 30, 1e-3);
    EXPECT_NEAR(Angle(step, b), 60, 1e-3);
    // The comparison is exact: a step larger than the remaining angle returns the target itself.
    EXPECT_EQ(RotateTowards(a, b, 200), b); // no overshoot
    EXPECT_EQ(RotateTowards(a, a, 5), a);

    EXPECT_TRUE(SameRotation(Inverse(a) * a, QuaternionIdentity()));
    EXPECT_TRUE(Near(Inverse(a) * (a * Vector3(1, 2, 3)), {1, 2, 3}));
    // A zero quaternion has no inverse and no direction; both functions fall back to the identity
    // instead of dividing by zero.
    EXPECT_EQ(Inverse(Quaternion(0, 0, 0, 0)), QuaternionIdentity());
    EXPECT_EQ(Normalized(Quaternion(0, 0, 0, 0)), QuaternionIdentity());
    // Divided by its length, the root of 8, this has w and y at 0.7071, the cosine and sine of 45,
    // the half angle of a 90 degree turn about up.
    EXPECT_TRUE(SameRotation(Normalized(Quaternion(2, 0, 2, 0)), AngleAxis(90, vec3::up)));
    EXPECT_EQ(AngleAxis(45, vec3::zero), QuaternionIdentity());
    EXPECT_TRUE(SameRotation(AngleAxis(90, {0, 7, 0}), AngleAxis(90, vec3::up)));
}

TEST(MathQuaternion, TrsScalesThenRotatesThenTranslates) {
    Vector3 position{1, 2, 3};
    Quaternion rotation = Euler(20, 40, 60);
    Vector3 scale{2, 3, 0.5f};
    glm::mat4 m = TRS(position, rotation, scale);
    Vector3 point{0.5f, -1, 2};
    // The scale acts first, on the point's own axes: {0.5, -1, 2} becomes {1, -3, 1} before it is
    // turned. A fourth component of 1 lets the translation act; the 0 below leaves it out, as for
    // a direction.
    EXPECT_TRUE(Near(Vector3(m * Vector4(point, 1)), position + rotation * Scale(scale, point)));
    EXPECT_TRUE(Near(Vector3(m * Vector4(point, 0)), rotation * Scale(scale, point)));
}

// ---------------------------------------------------------------------------------------------------
// Vectors

TEST(MathVector, NormalizeProjectAndAngleSurviveZeroVectors) {
    EXPECT_EQ(Normalized(vec3::zero), vec3::zero);
    // The square of 1e-30 underflows to 0 in a float, so this counts as a zero vector. The 1e-15
    // below has a square of 1e-30, which a float can hold, and is normalised as usual.
    EXPECT_EQ(Normalized(Vector3(1e-30f, 0, 0)), vec3::zero);
    EXPECT_EQ(Normalized(Vector2(0, 0)), Vector2(0, 0));
    EXPECT_TRUE(Near(Normalized(Vector3(0, 3, 4)), {0, 0.6f, 0.8f}));
    EXPECT_TRUE(Near(Normalized(Vector3(1e-15f, 0, 0)), vec3::right));
    // The projection on a zero vector is zero, so the plane version has nothing to take away and
    // returns its input.
    EXPECT_EQ(Project(Vector3(1, 2, 3), vec3::zero), vec3::zero);
    EXPECT_EQ(ProjectOnPlane(Vector3(1, 2, 3), vec3::zero), Vector3(1, 2, 3));
    // An angle to a zero vector is 0 by convention. Both up and down are tried, so a fallback that
    // depends on the other vector would show.
    EXPECT_EQ(Angle(vec3::zero, vec3::up), 0.0f);
    EXPECT_EQ(Angle(vec3::zero, vec3::down), 0.0f);
    EXPECT_EQ(Angle(Vector2(0, 0), Vector2(-1, 0)), 0.0f);
    EXPECT_EQ(SignedAngle(vec3::zero, vec3::down, vec3::right), 0.0f);
}

TEST(MathVector, ProjectionReflectionAndAngles) {
    // The axis need not have unit length: the dot product 8 over the squared length 4 gives 2, and
    // 2 times {0, 2, 0} is {0, 4, 0}.
    EXPECT_TRUE(Near(Project(Vector3(3, 4, 5), Vector3(0, 2, 0)), {0, 4, 0}));
    EXPECT_TRUE(Near(ProjectOnPlane(Vector3(3, 4, 5), Vector3(0, 2, 0)), {3, 0, 5}));
    // The part along the normal, -1, is taken away twice, which turns y from -1 to 1 and leaves x
    // alone.
    EXPECT_TRUE(Near(Reflect(Vector3(1, -1, 0), vec3::up), {1, 1, 0}));
    // Fixes the handedness. The signed angles below follow it: from forward to right is positive
    // about up and negative about down.
    EXPECT_EQ(Cross(vec3::forward, vec3::right), vec3::up);

    EXPECT_NEAR(Angle(vec3::forward, vec3::back), 180, 1e-4);
    EXPECT_NEAR(Angle(Vector3(2, 0, 0), Vector3(1, 1, 0)), 45, 1e-4);
    // Nearly parallel vectors still give a small angle rather than rounding to 0.
    EXPECT_NEAR(Angle(vec3::right, Vector3(1, 1e-4f, 0)), 1e-4f * Rad2Deg, 1e-6);
    EXPECT_NEAR(Angle(Vector2(1, 0), Vector2(-1, -1)), 135, 1e-4);

    EXPECT_NEAR(SignedAngle(vec3::forward, vec3::right, vec3::up), 90, 1e-4);
    EXPECT_NEAR(SignedAngle(vec3::forward, vec3::left, vec3::up), -90, 1e-4);
    EXPECT_NEAR(SignedAngle(vec3::forward, vec3::right, vec3::down), -90, 1e-4);
    // In two dimensions there is no axis to pass; the turn from x towards y counts as positive.
    EXPECT_NEAR(SignedAngle(Vector2(1, 0), Vector2(0, 1)), 90, 1e-4);
    EXPECT_NEAR(SignedAngle(Vector2(1, 0), Vector2(0, -1)), -90, 1e-4);
    // A signed angle turned about its axis with AngleAxis lands on the target.
    Vector3 from{1, 0, 2};
    Vector3 to{-2, 0, 0.5f};
    EXPECT_TRUE(
        Near(AngleAxis(SignedAngle(from, to, vec3::up), vec3::up) * Normalized(from), Normalized(to)));
}

TEST(MathVector, LerpMoveTowardsAndClampMagnitudeStopAtTheirLimits) {
    Vector3 a{0, 0, 0};
    Vector3 b{10, -10, 4};
    EXPECT_EQ(Lerp(a, b, 2), b);
    EXPECT_EQ(Lerp(a, b, -1), a);
    EXPECT_TRUE(Near(Lerp(a, b, 0.25f), {2.5f, -2.5f, 1}));
    EXPECT_TRUE(Near(LerpUnclamped(a, b, 2), {20, -20, 8}));
    EXPECT_EQ(Lerp(Vector2(1, 2), Vector2(3, 4), 0.5f), Vector2(2, 3));

    EXPECT_TRUE(Near(MoveTowards(vec3::zero, Vector3(0, 0, 10), 3), {0, 0, 3}));
    EXPECT_EQ(MoveTowards(vec3::zero, Vector3(0, 0, 10), 30), Vector3(0, 0, 10));
    // Start and target coincide, so there is no direction to step in; the result is the target,
    // not a division by a zero distance.
    EXPECT_EQ(MoveTowards(vec3::one, vec3::one, 1), vec3::one);

    EXPECT_TRUE(Near(ClampMagnitude(Vector3(0, 30, 40), 5), {0, 3, 4}));
    EXPECT_EQ(ClampMagnitude(Vector3(0, 3, 4), 10), Vector3(0, 3, 4));
    // A negative limit gives zero; scaling by it would turn the vector round.
    EXPECT_EQ(ClampMagnitude(Vector3(0, 3, 4), -1), vec3::zero);

    EXPECT_EQ(Scale(Vector3(1, 2, 3), Vector3(4, 5, 6)), Vector3(4, 10, 18));
    EXPECT_EQ(Min(Vector3(1, 5, 3), Vector3(4, 2, 3)), Vector3(1, 2, 3));
    EXPECT_EQ(Max(Vector2(1, 5), Vector2(4, 2)), Vector2(4, 5));
    EXPECT_FLOAT_EQ(Distance(Vector3(1, 1, 1), Vector3(1, 4, 5)), 5);
    EXPECT_FLOAT_EQ(SqrLength(Vector2(3, 4)), 25);
}

// ---------------------------------------------------------------------------------------------------
// Scalars

TEST(MathScalar, RepeatAndPingPongStayInRange) {
    struct Case {
        float t, length, repeat, pingPong;
    };
    // Repeat adds or takes away whole lengths, and PingPong runs up and back over twice the
    // length. For -725 and 360, Repeat gives -725 + 1080 = 355; PingPong first gets -725 + 1440 =
    // 715, then 720 - 715 = 5. A length of zero or less gives 0.
    const Case cases[] = {
        {0, 360, 0, 0},        {10, 360, 10, 10},      {370, 360, 10, 350}, {-1, 360, 359, 1},
        {-360, 360, 0, 360},   {-725, 360, 355, 5},    {3, 2, 1, 1},        {5, 2, 1, 1},
        {2.5f, 1, 0.5f, 0.5f}, {-0.5f, 1, 0.5f, 0.5f}, {5, 0, 0, 0},        {5, -2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "t " << c.t << " length " << c.length);
        EXPECT_NEAR(Repeat(c.t, c.length), c.repeat, 1e-4);
        EXPECT_NEAR(PingPong(c.t, c.length), c.pingPong, 1e-4);
    }
    // A tiny negative t rounds to length; Repeat must still return something below length.
    for (float t : {-1e-6f, -1e-9f, -1e-30f, 720.0f, 1e9f, -1e9f}) {
        float r = Repeat(t, 360);
        EXPECT_GE(r, 0.0f) << t;
        EXPECT_LT(r, 360.0f) << t;
    }
}

TEST(MathScalar, AnglesWrapTheShortWay) {
    struct Case {
        float current, target, delta;
    };
    // The range includes 180 but not -180, so a half turn is reported as 180 in either direction.
    // One degree more flips the sign: 0 to 181 is -179.
    const Case cases[] = {
        {10, 350, -20}, {350, 10, 20},  {0, 180, 180}, {180, 0, 180},  {0, -180, 180},
        {0, 540, 180},  {0, 181, -179}, {720, 0, 0},   {-90, 90, 180}, {45, 44.5f, -0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target);
        float delta = DeltaAngle(c.current, c.target);
        EXPECT_NEAR(delta, c.delta, 1e-4);
        EXPECT_GT(delta, -180.0f);
        EXPECT_LE(delta, 180.0f);
    }
    // The result is not wrapped: 350 plus half of the 20 degree difference is 360, not 0.
    EXPECT_NEAR(LerpAngle(350, 10, 0.5f), 360, 1e-4);
    EXPECT_NEAR(LerpAngle(10, 350, 0.25f), 5, 1e-4);
    // The factor is clamped to 1, and the end is reached the short way: 10 - 20 = -10, the same
    // heading as 350.
    EXPECT_NEAR(LerpAngle(10, 350, 2), -10, 1e-4);
    EXPECT_NEAR(MoveTowardsAngle(350, 10, 5), 355, 1e-4);
    EXPECT_NEAR(MoveTowardsAngle(10, 350, 5), 5, 1e-4);
    // When the step covers the rest of the way, the target is returned as given, 10 and not 370.
    EXPECT_EQ(MoveTowardsAngle(350, 10, 30), 10);
}

TEST(MathScalar, LerpsClampsAndMoveTowards) {
    EXPECT_EQ(Lerp(2, 4, -1), 2);
    EXPECT_EQ(Lerp(2, 4, 0.5f), 3);
    EXPECT_EQ(Lerp(0.1f, 0.3f, 5), 0.3f); // exactly the end, not a rounding away
    EXPECT_EQ(LerpUnclamped(2, 4, 2), 6);

    struct InverseCase {
        float a, b, value, expected;
    };
    // The ends may be in falling order: for 10 to 0 the value 2.5 gives -7.5 / -10 = 0.75. Equal
    // ends give 0, where the formula would divide by zero.
    const InverseCase inverse[] = {
        {0, 10, 5, 0.5f}, {0, 10, -5, 0}, {0, 10, 15, 1}, {10, 0, 2.5f, 0.75f}, {3, 3, 3, 0}, {3, 3, 7, 0},
    };
    for (const InverseCase& c : inverse) {
        EXPECT_FLOAT_EQ(InverseLerp(c.a, c.b, c.value), c.expected) << c.a << " " << c.b << " " << c.value;
    }

    struct MoveCase {
        float current, target, maxDelta, expected;
    };
    // The results are compared exactly. In the last row the step equals the distance, which must
    // land on the target without a rounding error.
    const MoveCase moves[] = {
        {0, 10, 3, 3}, {0, 10, 20, 10}, {10, 0, 3, 7}, {10, 0, 30, 0}, {5, 5, 1, 5}, {0, 0.1f, 0.1f, 0.1f},
    };
    for (const MoveCase& c : moves) {
        EXPECT_EQ(MoveTowards(c.current, c.target, c.maxDelta), c.expected)
            << c.current << " -> " << c.target;
    }

    EXPECT_EQ(Clamp(5, 0, 3), 3);
    EXPECT_EQ(Clamp(-5, 0, 3), 0);
    EXPECT_EQ(Clamp(2.5f, 0.0f, 3.0f), 2.5f);
    EXPECT_EQ(Clamp(-0.5f, 0.0f, 3.0f), 0.0f);
    EXPECT_EQ(Clamp01(1.5f), 1.0f);
    // Zero counts as positive, so the result can be used as a factor without wiping out a value.
    EXPECT_EQ(Sign(0), 1);
    EXPECT_EQ(Sign(-0.001f), -1);
    EXPECT_EQ(Sign(3), 1);
    // The tolerance grows with the values but keeps a floor near zero: 0.5 passes at a million,
    // 1e-7 passes against 0, and 1e-4 against 0 does not.
    EXPECT_TRUE(Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_TRUE(Approximately(0.0f, 1e-7f));
    EXPECT_TRUE(Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(Approximately(1.0f, 1.001f));
    EXPECT_FALSE(Approximately(0.0f, 1e-4f));
}

TEST(MathScalar, PerlinNoiseStaysInRangeIsDeterministicAndVaries) {
    float lowest = 1;
    float highest = 0;
    std::vector<float> first;
    // The steps of 0.731 and 0.617 are not whole numbers, so the samples fall at many different
    // places inside the lattice cells. On the lattice points themselves gradient noise has one
    // fixed value.
    for (int i = 0; i < 300; ++i) {
        for (int j = 0; j < 300; ++j) {
            float x = -150.0f + i * 0.731f;
            float y = -90.0f + j * 0.617f;
            float n = PerlinNoise(x, y);
            ASSERT_GE(n, 0.0f) << x << ", " << y;
            ASSERT_LE(n, 1.0f) << x << ", " << y;
            lowest = std::fmin(lowest, n);
            highest = std::fmax(highest, n);
            first.push_back(n);
        }
    }
    // Spread over most of the range, not a near-constant.
    EXPECT_LT(lowest, 0.2f);
    EXPECT_GT(highest, 0.8f);

    // The same points are visited in the same order and compared exactly, so any state kept
    // between calls would show up.
    std::size_t k = 0;
    for (int i = 0; i < 300; ++i) {
        for (int j = 0; j < 300; ++j) {
            ASSERT_EQ(PerlinNoise(-150.0f + i * 0.731f, -90.0f + j * 0.617f), first[k++]);
        }
    }
    // Continuous: a small step moves the value a little.
    EXPECT_NEAR(PerlinNoise(3.3f, 7.7f), PerlinNoise(3.301f, 7.7f), 0.01f);
    // Gradient noise is 0 at whole coordinates, which lands in the middle of the range from 0 to
    // 1.
    EXPECT_FLOAT_EQ(PerlinNoise(4, -2), 0.5f);
    // The lattice repeats every 256 cells, also for coordinates far beyond int range.
    EXPECT_FLOAT_EQ(PerlinNoise(3.25f, 1.5f), PerlinNoise(3.25f + 256, 1.5f - 512));
    for (float far : {1e12f, -1e20f, INFINITY, NAN}) {
        float n = PerlinNoise(far, 0.5f);
        // Both bounds are spelled out because a NaN result fails each comparison.
        EXPECT_TRUE(n >= 0.0f && n <= 1.0f) << far;
    }
}

// ---------------------------------------------------------------------------------------------------
// SmoothDamp

TEST(MathSmoothDamp, ConvergesWithoutOvershooting) {
    const float dt = 1.0f / 60.0f;
    struct Case {
        float start, target, velocity, smoothTime;
    };
    const Case cases[] = {
        {0, 10, 0, 0.3f},   {10, -5, 0, 0.1f}, {0, 10, 200, 0.3f}, // a flying start must not carry past
        {0, 10, -20, 0.5f}, {0, 1, 0, 0},                          // smoothTime 0 still works
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " -> " << c.target << " v " << c.velocity);
        float x = c.start;
        float velocity = c.velocity;
        // Multiplying by the direction lets one comparison serve both ways: moving down from 10 to
        // -5, x minus target stays positive and the factor -1 makes it negative.
        float direction = Sign(c.target - c.start);
        for (int frame = 0; frame < 600; ++frame) {
            // The call updates velocity in place, and the next frame must pass the same variable,
            // or the motion would start from rest each time.
            x = SmoothDamp(x, c.target, velocity, c.smoothTime, dt);
            ASSERT_LE((x - c.target) * direction, 0.0f) << "frame " << frame;
        }
        EXPECT_NEAR(x, c.target, 1e-3f);
    }
}

TEST(MathSmoothDamp, MaxSpeedLimitsEachStep) {
    const float dt = 1.0f / 60.0f;
    float x = 0;
    float velocity = 0;
    float fastest = 0;
    for (int frame = 0; frame < 600; ++frame) {
        float next = SmoothDamp(x, 100, velocity, 0.5f, 4, dt);
        fastest = std::fmax(fastest, (next - x) / dt);
        x = next;
    }
    EXPECT_LE(fastest, 4.0f * 1.01f);
    EXPECT_GT(fastest, 4.0f * 0.9f); // it does reach cruising speed
    // 600 frames last 10 s, so cruising at 4 covers at most about 40, far short of the target at
    // 100. The margin of 2.5 allows for the time spent speeding up.
    EXPECT_NEAR(x, 4 * 10, 2.5f);

    float v = 1;
    // A velocity worked out as distance over time would divide by zero here, so both the position
    // and the velocity must come back unchanged.
    EXPECT_EQ(SmoothDamp(3, 5, v, 0.3f, 0), 3); // no time passes, nothing moves
    EXPECT_EQ(v, 1);
}

TEST(MathSmoothDamp, VectorAndAngleVariants) {
    const float dt = 1.0f / 30.0f;
    Vector3 start{0, 0, 0};
    Vector3 target{3, -4, 12};
    Vector3 p = start;
    Vector3 velocity{-10, 40, 0}; // pushing sideways and away
    float previous = Distance(p, target);
    for (int frame = 0; frame < 300; ++frame) {
        p = SmoothDamp(p, target, velocity, 0.2f, Infinity, dt);
        // The dot product turns negative only when the point crosses the plane through the target
        // at right angles to the line from the start. A sideways swing is therefore allowed, but
        // passing the target is not.
        ASSERT_GE(Dot(target - p, target - start), -1e-4f) << "passed the target at frame " << frame;
        // The starting velocity points away from the target, so the distance may grow during the
        // first frames. After that it must not increase.
        if (frame > 30) {
            ASSERT_LE(Distance(p, target), previous + 1e-5f) << "frame " << frame;
        }
        previous = Distance(p, target);
    }
    EXPECT_TRUE(Near(p, target, 1e-3f));

    Vector3 q = vec3::zero;
    Vector3 qv = vec3::zero;
    Vector3 far{100, 0, 0};
    for (int frame = 0; frame < 30; ++frame)
        q = SmoothDamp(q, far, qv, 0.2f, 2, dt);
    // The speed limit applies to the length of the whole vector.
    EXPECT_LE(Length(q), 2.0f * 1.01f); // one second at no more than 2 m/s

    float angle = 350;
    float angularVelocity = 0;
    for (int frame = 0; frame < 300; ++frame) {
        float next = SmoothDampAngle(angle, 10, angularVelocity, 0.3f, dt);
        // The short way from 350 to 10 leads up through 360, so the angle must not fall. It ends
        // near 370, which is why the final check goes through DeltaAngle.
        ASSERT_GE(next, angle - 1e-4f) << "went the long way round at frame " << frame;
        angle = next;
    }
    EXPECT_NEAR(DeltaAngle(angle, 10), 0, 1e-3f);
}

// ---------------------------------------------------------------------------------------------------
// Color

TEST(MathColor, FromHexParsesBothLengthsAndRejectsTheRest) {
    struct Case {
        const char* text;
        std::optional<Color> expected;
    };
    // Only a # followed by exactly 6 or 8 hex digits is accepted, in either case, and without the
    // last pair the colour is opaque. The rows with a blank or a minus sign catch number parsers
    // that skip or accept such characters.
    const Case cases[] = {
        {"#ff0000", Color::Red},
        {"#00FF00", Color::Green},
        {"#0000fFff", Color::Blue},
        {"#00000000", Color::Clear},
        {"#ffffff80", Color(1, 1, 1, 128 / 255.0f)},
        {"#336699", Color(0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f)},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"ff0000", std::nullopt},
        {"#f00", std::nullopt},
        {"#ff00000", std::nullopt},
        {"#ff0000ff0", std::nullopt},
        {"#gg0000", std::nullopt},
        {"#ff 000", std::nullopt},
        {"#-f0000", std::nullopt},
        {"#ff0000 ", std::nullopt},
        {"0xff0000", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Color::FromHex(c.text), c.expected) << '"' << c.text << '"';
    }
}

TEST(MathColor, ToHexRoundTripsAndLerpClamps) {
    // 0.5 times 255 is 127.5, which rounds up to 128, or 80 in hex.
    EXPECT_EQ(Color(1, 0.5f, 0, 1).ToHex(), "#ff8000ff");
    // Channels are clamped first: 2 becomes ff, while -1 and NaN become 00. The alpha 0.25 gives
    // 63.75, rounded to 64, which is 40 in hex.
    EXPECT_EQ(Color(2, -1, NAN, 0.25f).ToHex(), "#ff000040");
    for (const Color& c :
         {Color::White, Color::Black, Color::Yellow, Color::Clear, Color(0.2f, 0.4f, 0.6f, 0.8f)}) {
        // The last colour uses multiples of 1/255, such as 0.2 = 51/255, so 8 bits per channel
        // lose nothing and exact equality can be asked for.
        EXPECT_EQ(Color::FromHex(c.ToHex()), c) << c.ToHex();
    }
    EXPECT_EQ(Lerp(Color::Black, Color::White, 2), Color::White);
    EXPECT_EQ(Lerp(Color::Black, Color::White, -1), Color::Black);
    // Alpha is interpolated like the other channels, so half way from clear to red is also half
    // transparent.
    EXPECT_EQ(Lerp(Color::Clear, Color::Red, 0.5f), Color(0.5f, 0, 0, 0.5f));
    // Checked while compiling, which also requires the constructor and the comparison to be usable
    // in constant expressions.
    static_assert(Color() == Color::White);
    static_assert(Color::Gray.r == 0.5f && Color::Gray.a == 1.0f);
}
