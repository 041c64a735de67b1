/*
 * Computes ray, sphere-sweep, overlap, nearest-point and bounding-box answers for boxes, spheres
 * and capsules. DimsOf scales a collider's settings and PlaceShape adds the pose; the tests then
 * read only that WorldShape. Boxes are handled in their own frame, where they are axis-aligned,
 * while a capsule is treated as a segment with a radius. A sphere sweep becomes a ray against the
 * shape grown by the moving radius. The entry helpers expect an origin outside the round shapes,
 * so the public tests settle a start inside before calling them.
 */
#include "platform/engine/physics/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <glm/geometric.hpp>

namespace engine::physics_detail {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kPi = 3.14159265358979323846;

// Widening comes before any subtraction, so differences between distant positions are not rounded
// to float.
DVec3 D(Vector3 v) {
    return DVec3(v.x, v.y, v.z);
}

// Dot products with the axes undo the rotation only because the axes are perpendicular and of unit
// length. Distances therefore stay the same in local space, and a ray's t needs no conversion
// back.
struct Frame {
    DVec3 c, x, y, z;
    explicit Frame(const WorldShape& s) : c(D(s.center)), x(D(s.axes[0])), y(D(s.axes[1])), z(D(s.axes[2])) {}
    DVec3 ToLocalPoint(const DVec3& p) const {
        DVec3 v = p - c;
        return {glm::dot(v, x), glm::dot(v, y), glm::dot(v, z)};
    }
    DVec3 ToLocalDir(const DVec3& v) const { return {glm::dot(v, x), glm::dot(v, y), glm::dot(v, z)}; }
    DVec3 ToWorldDir(const DVec3& v) const { return x * v.x + y * v.y + z * v.z; }
};

// Entry of the ray o + t d into the box |p_i| <= h_i. tEnter is negative when o is inside.
bool RayBoxLocal(const DVec3& o, const DVec3& d, const DVec3& h, double& tEnter, int& axis, double& sign) {
    // Each axis limits t to an interval, and the box is hit where all three overlap. With h = (1,
    // 1, 1), o = (-3, 0, 0) and d = (1, 0, 0), x gives 2 to 4 and the other axes set no limit, so
    // tEnter is 2, axis 0 and sign -1.
    tEnter = -kInf;
    double tExit = kInf;
    axis = -1;
    sign = 0;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces never crosses them: it stays between them for every
        // t or misses the box. Handling it here also avoids dividing by zero.
        if (std::abs(d[i]) < 1e-300) {
            if (o[i] < -h[i] || o[i] > h[i]) return false;
            continue;
        }
        double inv = 1.0 / d[i];
        double t1 = (-h[i] - o[i]) * inv, t2 = (h[i] - o[i]) * inv;
        double s = -1; // a ray going up an axis enters through the face on its negative side
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        // The comparison is strict, so a ray entering exactly through an edge or corner reports
        // the lowest of the tied axes.
        if (t1 > tEnter) {
            tEnter = t1;
            axis = i;
            sign = s;
        }
        tExit = std::min(tExit, t2);
        if (tEnter > tExit) return false;
    }
    // A negative exit means the whole box lies behind the origin. The axis is still -1 if d was
    // zero on all three axes, and then there is no face to report.
    return tExit >= 0 && axis >= 0;
}

// Entry into a sphere the origin is outside of. Written so that a far origin keeps its precision: the
// discriminant comes from the line's closest approach, not from |o - c|^2 - r^2.
bool RaySphereEntry(const DVec3& o, const DVec3& d, const DVec3& c, double r, double& t) {
    // With d of unit length, -b is the distance to the closest approach and perp is the offset
    // there. For o = (-5, 0, 0), d = (1, 0, 0), c at zero and r = 1, b is -5 and disc is 1, so t =
    // 5 - 1 = 4.
    DVec3 m = o - c;
    double b = glm::dot(m, d);
    DVec3 perp = m - b * d;
    double disc = r * r - glm::dot(perp, perp);
    if (disc < 0) return false;
    t = -b - std::sqrt(disc);
    return t >= 0;
}

// Entry through the side of the cylinder of radius r around a + s u, 0 <= s <= len.
bool RayCylinderSide(const DVec3& o, const DVec3& d, const DVec3& a, const DVec3& u, double len, double r,
                     double& t, DVec3& normal) {
    DVec3 m = o - a;
    // Removing the parts along u leaves a 2-D ray against a circle. qb below is half the usual
    // linear coefficient, which is why the formulas carry no factors of 2 and 4.
    double md = glm::dot(m, u), nd = glm::dot(d, u);
    DVec3 mp = m - md * u, dp = d - nd * u;
    double qa = glm::dot(dp, dp);
    if (qa < 1e-18) return false; // parallel to the axis: only the caps can be hit
    double qb = glm::dot(mp, dp), qc = glm::dot(mp, mp) - r * r;
    double disc = qb * qb - qa * qc;
    if (disc < 0) return false;
    t = (-qb - std::sqrt(disc)) / qa;
    if (t < 0) return false;
    double s = md + t * nd;
    // Entries past either end are left to the cap spheres that RayCapsuleEntry tests as well.
    if (s < 0 || s > len) return false;
    DVec3 radial = (mp + t * dp);
    double l = glm::length(radial);
    // The radial vector vanishes only for a cylinder of no thickness, where the normal falls back
    // to facing the ray.
    normal = l > 0 ? radial / l : -d;
    return true;
}

double SqDistPointSegment(const DVec3& p, const DVec3& a, const DVec3& b) {
    DVec3 ab = b - a;
    double len2 = glm::dot(ab, ab);
    // A segment of zero length, as in a capsule shrunk to a sphere, has no direction to project
    // on, so its start point is used.
    double s = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
    DVec3 q = a + s * ab - p;
    return glm::dot(q, q);
}

// A capsule with the origin outside: the first entry into the union of its side and its two caps.
bool RayCapsuleEntry(const DVec3& o, const DVec3& d, const DVec3& a, const DVec3& b, double r, double& best,
                     DVec3& normal) {
    // best is both input and output: it arrives as the distance to beat and is lowered only by a
    // nearer hit. Callers can chain several capsules through one variable, and normal stays
    // untouched when nothing closer is found.
    bool found = false;
    DVec3 ab = b - a;
    double len = glm::length(ab);
    double t;
    DVec3 n;
    if (len > 0 && RayCylinderSide(o, d, a, ab / len, len, r, t, n) && t < best) {
        best = t;
        normal = n;
        found = true;
    }
    // Whole spheres are tested, not halves. The half buried in the cylinder cannot win, because a
    // ray from outside reaches the capsule's surface first and the smallest t is kept.
    for (const DVec3* c : {&a, &b})
        if (RaySphereEntry(o, d, *c, r, t) && t < best) {
            best = t;
            normal = glm::normalize(o + t * d - *c);
            found = true;
        }
    return found;
}

void Segment(const WorldShape& s, DVec3& a, DVec3& b) {
    DVec3 axis = D(s.axes[s.capsuleAxis]) * static_cast<double>(s.halfSegment);
    a = D(s.center) - axis;
    b = D(s.center) + axis;
}

DVec3 ClosestOnBoxLocal(const DVec3& p, const DVec3& h) {
    return {std::clamp(p.x, -h.x, h.x), std::clamp(p.y, -h.y, h.y), std::clamp(p.z, -h.z, h.z)};
}

} // namespace

// Absolute values keep mirrored objects at positive sizes. A y capsule with radius 0.5 and height
// 2 under scale (1, 3, 2) gets radius 0.5 * 2 = 1 and halfSegment 2 * 3 / 2 - 1 = 2.
ShapeDims DimsOf(const ShapeParams& p, Vector3 lossyScale) {
    Vector3 s = glm::abs(lossyScale);
    ShapeDims d;
    d.kind = p.kind;
    switch (p.kind) {
    case ShapeKind::Box:
        d.halfExtents = glm::abs(p.size * s) * 0.5f;
        break;
    case ShapeKind::Sphere:
        d.radius = std::abs(p.radius) * std::max({s.x, s.y, s.z});
        break;
    case ShapeKind::Capsule: {
        int a = std::clamp(p.direction, 0, 2);
        d.capsuleAxis = a;
        d.radius = std::abs(p.radius) * std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
        // A capsule no taller than its diameter would give a negative length here; clamping turns
        // it into a sphere of the same radius.
        d.halfSegment = std::max(0.0f, std::abs(p.height) * s[a] * 0.5f - d.radius);
        break;
    }
    }
    return d;
}

// The rotation must be a unit quaternion, since the tests take the resulting axes as unit vectors.
WorldShape PlaceShape(const ShapeDims& dims, Vector3 center, Quaternion rotation) {
    WorldShape w;
    w.kind = dims.kind;
    w.center = center;
    w.axes[0] = rotation * Vector3{1, 0, 0};
    w.axes[1] = rotation * Vector3{0, 1, 0};
    w.axes[2] = rotation * Vector3{0, 0, 1};
    w.halfExtents = dims.halfExtents;
    w.radius = dims.radius;
    w.halfSegment = dims.halfSegment;
    w.capsuleAxis = dims.capsuleAxis;
    return w;
}

float Volume(const ShapeDims& d) {
    double v = 0;
    switch (d.kind) {
    case ShapeKind::Box:
        v = 8.0 * d.halfExtents.x * d.halfExtents.y * d.halfExtents.z;
        break;
    case ShapeKind::Sphere:
        v = 4.0 / 3.0 * kPi * d.radius * d.radius * d.radius;
        break;
    case ShapeKind::Capsule:
        v = kPi * d.radius * d.radius * 2.0 * d.halfSegment +
            4.0 / 3.0 * kPi * d.radius * d.radius * d.radius;
        break;
    }
    // The floor keeps a flat or zero-sized shape from having no volume at all when mass is shared
    // out by it.
    return static_cast<float>(std::max(v, 1e-9));
}

bool RayTest(const WorldShape& s, const DVec3& o, const DVec3& d, double maxDistance, ShapeHit& hit) {
    switch (s.kind) {
    case ShapeKind::Box: {
        Frame f(s);
        DVec3 lo = f.ToLocalPoint(o), ld = f.ToLocalDir(d);
        double t, sign;
        int axis;
        if (!RayBoxLocal(lo, ld, D(s.halfExtents), t, axis, sign) || t > maxDistance) return false;
        // RayBoxLocal has already rejected boxes behind the ray, so a negative entry can only mean
        // an origin inside. An origin exactly on the entry face gives t = 0 and still reports that
        // face's normal.
        if (t < 0) {
            hit = {0, -d};
            return true;
        }
        DVec3 n(0);
        n[axis] = sign;
        hit = {t, f.ToWorldDir(n)};
        return true;
    }
    case ShapeKind::Sphere: {
        DVec3 c = D(s.center);
        double r = s.radius;
        DVec3 m = o - c;
        // The surface counts as inside here, so an origin touching the sphere gets distance 0 and
        // the normal -d.
        if (glm::dot(m, m) <= r * r) {
            hit = {0, -d};
            return true;
        }
        double t;
        if (!RaySphereEntry(o, d, c, r, t) || t > maxDistance) return false;
        hit = {t, glm::normalize(o + t * d - c)};
        return true;
    }
    case ShapeKind::Capsule: {
        DVec3 a, b;
        Segment(s, a, b);
        double r = s.radius;
        if (SqDistPointSegment(o, a, b) <= r * r) {
            hit = {0, -d};
            return true;
        }
        // RayCapsuleEntry only accepts hits nearer than the value passed in, so t has to start at
        // infinity.
        double t = kInf;
        DVec3 n;
        if (!RayCapsuleEntry(o, d, a, b, r, t, n) || t > maxDistance) return false;
        hit = {t, n};
        return true;
    }
    }
    return false;
}

bool SphereCastTest(const WorldShape& s, const DVec3& o, const DVec3& d, double radius, double maxDistance,
                    ShapeHit& hit) {
    // This has to come first: the sweeps below look for an entry from outside the grown shape and
    // would miss one they start in.
    if (SphereOverlap(s, o, radius)) {
        hit = {0, -d};
        return true;
    }
    switch (s.kind) {
    case ShapeKind::Sphere: {
        double t;
        // The centre of the moving sphere touches when it is both radii away. A 0.5 sphere cast at
        // a unit sphere whose centre is 5 ahead stops at 5 - 1.5 = 3.5.
        if (!RaySphereEntry(o, d, D(s.center), s.radius + radius, t) || t > maxDistance) return false;
        hit = {t, glm::normalize(o + t * d - D(s.center))};
        return true;
    }
    case ShapeKind::Capsule: {
        DVec3 a, b;
        Segment(s, a, b);
        double t = kInf;
        DVec3 n;
        if (!RayCapsuleEntry(o, d, a, b, s.radius + radius, t, n) || t > maxDistance) return false;
        hit = {t, n};
        return true;
    }
    case ShapeKind::Box: {
        // The box grown by the radius is the union of three slabs (one axis grown each) and a capsule
        // around each of the twelve edges; the first entry into the union is the first touch.
        Frame f(s);
        DVec3 lo = f.ToLocalPoint(o), ld = f.ToLocalDir(d);
        DVec3 h = D(s.halfExtents);
        double best = kInf;
        DVec3 normal(0);
        for (int i = 0; i < 3; ++i) {
            DVec3 grown = h;
            grown[i] += radius;
            double t, sign;
            int axis;
            if (RayBoxLocal(lo, ld, grown, t, axis, sign) && t >= 0 && t < best) {
                best = t;
                normal = DVec3(0);
                normal[axis] = sign;
            }
        }
        for (int i = 0; i < 3; ++i) {
            // i is the direction the edge runs in, and the signs on j and k pick one of the four
            // edges parallel to it.
            int j = (i + 1) % 3, k = (i + 2) % 3;
            for (int sj = -1; sj <= 1; sj += 2)
                for (int sk = -1; sk <= 1; sk += 2) {
                    DVec3 a(0), b(0);
                    a[i] = -h[i];
                    b[i] = h[i];
                    a[j] = b[j] = sj * h[j];
                    a[k] = b[k] = sk * h[k];
                    DVec3 n;
                    // best still holds the nearest slab entry, so an edge replaces the normal only
                    // when it is touched earlier than every face and edge tried before.
                    if (RayCapsuleEntry(lo, ld, a, b, radius, best, n)) normal = n;
                }
        }
        if (best > maxDistance) return false;
        hit = {best, f.ToWorldDir(normal)};
        return true;
    }
    }
    return false;
}

bool SphereOverlap(const WorldShape& s, const DVec3& center, double radius) {
    switch (s.kind) {
    case ShapeKind::Box: {
        Frame f(s);
        DVec3 p = f.ToLocalPoint(center);
        // q is the offset from the centre to the nearest point of the box, and is zero when the
        // centre is inside.
        DVec3 q = ClosestOnBoxLocal(p, D(s.halfExtents)) - p;
        return glm::dot(q, q) <= radius * radius;
    }
    case ShapeKind::Sphere: {
        DVec3 m = center - D(s.center);
        double r = radius + s.radius;
        return glm::dot(m, m) <= r * r;
    }
    case ShapeKind::Capsule: {
        DVec3 a, b;
        Segment(s, a, b);
        double r = radius + s.radius;
        return SqDistPointSegment(center, a, b) <= r * r;
    }
    }
    return false;
}

Vector3 ClosestPoint(const WorldShape& s, Vector3 point) {
    DVec3 p = D(point);
    // A point inside a sphere or capsule keeps this value, as only points beyond the radius are
    // moved.
    DVec3 result = p;
    switch (s.kind) {
    case ShapeKind::Box: {
        Frame f(s);
        result = f.c + f.ToWorldDir(ClosestOnBoxLocal(f.ToLocalPoint(p), D(s.halfExtents)));
        break;
    }
    case ShapeKind::Sphere:
    case ShapeKind::Capsule: {
        // A sphere is handled as a capsule whose two ends coincide; len2 is then 0 and the core
        // point is its centre.
        DVec3 a = D(s.center), b = a;
        if (s.kind == ShapeKind::Capsule) Segment(s, a, b);
        DVec3 ab = b - a;
        double len2 = glm::dot(ab, ab);
        double t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
        DVec3 core = a + t * ab;
        DVec3 v = p - core;
        double l = glm::length(v);
        if (l > s.radius) result = core + v * (s.radius / l);
        break;
    }
    }
    return Vector3(result);
}

void ShapeAabb(const WorldShape& s, Vector3& min, Vector3& max) {
    switch (s.kind) {
    case ShapeKind::Box: {
        // Each rotated axis adds its absolute reach along x, y and z. A box with half extents of 1
        // turned 45 degrees about z reaches 0.707 + 0.707 = 1.414 along x.
        Vector3 e = glm::abs(s.axes[0]) * s.halfExtents.x + glm::abs(s.axes[1]) * s.halfExtents.y +
                    glm::abs(s.axes[2]) * s.halfExtents.z;
        min = s.center - e;
        max = s.center + e;
        return;
    }
    case ShapeKind::Sphere:
        min = s.center - Vector3(s.radius);
        max = s.center + Vector3(s.radius);
        return;
    case ShapeKind::Capsule: {
        // A capsule fills the space between its two end spheres, so the box around both of them
        // bounds it.
        Vector3 axis = s.axes[s.capsuleAxis] * s.halfSegment;
        Vector3 a = s.center - axis, b = s.center + axis;
        min = glm::min(a, b) - Vector3(s.radius);
        max = glm::max(a, b) + Vector3(s.radius);
        return;
    }
    }
}

} // namespace engine::physics_detail
