/*
 * Turns the live engine scene into plain data for drawing: matrices, light, and lists of meshes,
 * lines and particles. The collectors walk the current engine's objects, skip disabled components
 * and fill vectors the caller owns, so nothing is kept here between calls. The builders work from
 * values alone: BuildPrimitive makes triangles in local space, to be placed by the matrix from
 * ModelMatrix, while BuildLineStrip makes them in world space for one eye position, so its result
 * goes stale when the camera moves. One tint rule, MaterialColour, serves sky, meshes, lines and
 * particles.
 */
#include "app/window/scene_view.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/core/engine.h"
#include "platform/engine/particles/particle_emitter.h"
#include "platform/engine/render/lighting.h"

namespace frontend {

using engine::Color;
using engine::PrimitiveShape;
using engine::Vector3;

engine::Camera* ActiveCamera() {
    engine::Camera* main = engine::Camera::Main();
    engine::Camera* best = nullptr;
    engine::Engine::Current().ForEachObject(
        [&best, main](engine::GameObject& g) {
            for (const auto& component : g.Components()) {
                auto* c = dynamic_cast<engine::Camera*>(component.get());
                if (!c || !c->IsActiveAndEnabled()) continue;
                // On equal depth only the main camera may displace an earlier find, so otherwise
                // the first visited stays. With depths 0, 1, 1 and the third being main, the
                // choice moves from first to second to third.
                if (!best || c->depth > best->depth || (c->depth == best->depth && c == main && best != main))
                    best = c;
            }
        },
        false);
    return best;
}

glm::mat4 ViewMatrix(const engine::Camera& camera) {
    // The translation is applied first and the inverse rotation second, because glm::translate
    // multiplies on the right. An unrotated camera at z = -5 sees the world origin at z = +5,
    // which is in front of it in a left-handed space.
    const glm::mat4 rotation = glm::mat4_cast(glm::inverse(camera.transform.Rotation()));
    return glm::translate(rotation, -camera.transform.Position());
}

glm::mat4 ProjectionMatrix(const engine::Camera& camera, float aspect) {
    // A near plane of 0 would collapse the perspective depth range, and far equal to near would
    // divide by zero. Near 0 and far 0 become 0.0001 and 0.0001001. The orthographic branch gets
    // the same limits, so a negative near plane is raised too.
    const float near = std::max(camera.nearClipPlane, 1e-4f);
    const float far = std::max(camera.farClipPlane, near * 1.001f);
    if (camera.orthographic) {
        // The orthographic size is half the visible height: size 5 at aspect 2 shows y from -5 to
        // 5 and x from -10 to 10.
        const float h = camera.orthographicSize;
        return glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, near, far);
    }
    // The field of view is vertical and in degrees. The aspect must not be 0, since the horizontal
    // scale divides by it.
    return glm::perspectiveLH_NO(camera.fieldOfView * engine::Deg2Rad, aspect, near, far);
}

glm::mat4 ModelMatrix(const engine::Transform& t) {
    // Scale acts first, then rotation, then translation; another order would let the scale stretch
    // the position or skew the rotated shape.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation());
    local = glm::scale(local, t.LocalScale());
    // Recurses up to the root, with the parents multiplied on the left. A child at local x = 1
    // under a parent at x = 10 with scale 2 lands at x = 12. Nothing is cached, so the cost grows
    // with the depth of the hierarchy.
    return t.Parent() ? ModelMatrix(*t.Parent()) * local : local;
}

Lighting SceneLighting() {
    Lighting light;
    light.ambient = engine::RenderSettings::AmbientSkyColor();
    // The check matters: MaterialColour gives white for null, which would replace the default sky
    // colour with white.
    if (const engine::Material* sky = engine::RenderSettings::Skybox()) light.sky = MaterialColour(sky);
    // Starts below zero so that a light of intensity 0 still counts and supplies its direction,
    // though its colour comes out black.
    float brightest = -1;
    engine::Engine::Current().ForEachObject(
        [&](engine::GameObject& g) {
            auto* l = g.TryGetComponent<engine::Light>();
            if (!l || !l->IsActiveAndEnabled() || l->type != engine::LightType::Directional) return;
            // The comparison includes equality, so of two equally bright lights the first visited
            // wins.
            if (l->intensity <= brightest) return;
            brightest = l->intensity;
            light.direction = engine::Normalized(l->transform.Forward());
            light.color = {l->color.r * l->intensity, l->color.g * l->intensity, l->color.b * l->intensity,
                           1};
        },
        false);
    return light;
}

Color MaterialColour(const engine::Material* m) {
    // White is neutral when multiplied, so a missing material leaves line and particle colours as
    // they are.
    if (!m) return Color::White;
    Color c = m->color;
    // Multiplied channel by channel, alpha included: red 0.5 under a texture red of 0.5 gives
    // 0.25. Without a texture the material's colour stands alone.
    if (const engine::Texture* t = m->mainTexture.Get())
        c = {c.r * t->color.r, c.g * t->color.g, c.b * t->color.b, c.a * t->color.a};
    return c;
}

void CollectMeshes(std::vector<MeshDraw>& out) {
    out.clear();
    engine::Engine::Current().ForEachObject(
        [&out](engine::GameObject& g) {
            auto* renderer = g.TryGetComponent<engine::MeshRenderer>();
            auto* filter = g.TryGetComponent<engine::MeshFilter>();
            if (!renderer || !filter || !renderer->IsActiveAndEnabled()) return;
            if (filter->shape == PrimitiveShape::None) return;
            MeshDraw d;
            d.shape = filter->shape;
            d.size = filter->size;
            d.center = filter->center;
            d.model = ModelMatrix(g.transform);
            // The object and material pointers are borrowed, so the list must not be used after
            // the objects it names are destroyed. Surface and order keep their defaults here.
            d.object = &g;
            // The own copy when the renderer has one: game code tints objects through it.
            d.material = renderer->OwnsMaterial(0) ? renderer->GetMaterial() : renderer->SharedMaterial();
            d.color = MaterialColour(d.material);
            out.push_back(d);
        },
        false);
}

void CollectLines(std::vector<LineDraw>& out) {
    // Counts the entries filled in this call. Existing entries are overwritten instead of cleared
    // away, so their point vectors keep their memory from one call to the next.
    std::size_t used = 0;
    engine::Engine::Current().ForEachObject(
        [&](engine::GameObject& g) {
            auto* line = g.TryGetComponent<engine::LineRenderer>();
            if (!line || !line->IsActiveAndEnabled() || line->PositionCount() < 2) return;
            // Grows before the reference below is taken, since growing the vector may move its
            // elements.
            if (used == out.size()) out.emplace_back();
            LineDraw& d = out[used++];
            d.points.clear();
            const int n = line->PositionCount();
            // A loop gets one extra point, and i % n wraps it back to the first position: 4 points
            // give 5 entries read from 0, 1, 2, 3, 0.
            const int count = line->loop ? n + 1 : n;
            const Color tint = MaterialColour(line->SharedMaterial());
            for (int i = 0; i < count; ++i) {
                // Width and colour advance by point index, not by distance along the line. Three
                // points get t = 0, 0.5 and 1 however unevenly they are spaced, and a loop's
                // closing point gets the end values.
                const float t = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0;
                Vector3 p = line->GetPosition(i % n);
                // Only the position goes through the transform; the width is taken as it is, so
                // the object's scale does not thicken the line.
                if (!line->useWorldSpace) p = line->transform.TransformPoint(p);
                const Color& a = line->startColor;
                const Color& b = line->endColor;
                d.points.push_back({p,
                                    std::lerp(line->startWidth, line->endWidth, t),
                                    {std::lerp(a.r, b.r, t) * tint.r, std::lerp(a.g, b.g, t) * tint.g,
                                     std::lerp(a.b, b.b, t) * tint.b, std::lerp(a.a, b.a, t) * tint.a}});
            }
        },
        false);
    // Drops what is left of a longer earlier list: with 5 old entries and 3 lines now, the last 2
    // go.
    out.resize(used);
}

namespace {

void Triangle(std::vector<MeshVertex>& out, const MeshVertex& a, const MeshVertex& b, const MeshVertex& c) {
    out.push_back(a);
    out.push_back(b);
    out.push_back(c);
}

// The corners must go round the rim in order, because the quad is split along the diagonal from a
// to c. All six vertices share one normal, which keeps the face flat when lit.
void QuadFace(std::vector<MeshVertex>& out, Vector3 normal, Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
    Triangle(out, {a, normal}, {b, normal}, {c, normal});
    Triangle(out, {a, normal}, {c, normal}, {d, normal});
}

// h holds the half extents and o the centre. Faces do not share vertices, so each keeps its own
// normal: 6 faces of 6 vertices make 36.
void Box(std::vector<MeshVertex>& out, Vector3 h, Vector3 o) {
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f}) {
            Vector3 n{0, 0, 0};
            n[axis] = sign;
            Vector3 u{0, 0, 0}, v{0, 0, 0};
            // The other two axes span the face, wrapping round after z. For the upper y face with
            // h = (1, 2, 3), the face centre is (0, 2, 0), du is (0, 0, 3) and dv is (1, 0, 0).
            u[(axis + 1) % 3] = 1;
            v[(axis + 2) % 3] = 1;
            const Vector3 c = n * h;
            const Vector3 du = u * h, dv = v * h;
            QuadFace(out, n, o + c - du - dv, o + c + du - dv, o + c + du + dv, o + c - du + dv);
        }
}

// Steps round the y axis, 15 degrees each.
constexpr int kSegments = 24;
// Bands from pole to pole of a sphere. Cap uses half of them, so an odd value would lose its
// remainder.
constexpr int kRings = 12;

// A surface of revolution about y: radius and height of each ring, from bottom to top, with normals.
struct Ring {
    float radius;
    float y;
    float normalY; ///< the normal's y; its horizontal part fills the rest
};

// Joins each ring to the next with a band of quads, so the rings must be listed in order along the
// axis. A sphere's 13 rings give 12 bands of 24 quads, 1728 vertices in all.
void Revolve(std::vector<MeshVertex>& out, const std::vector<Ring>& rings, Vector3 o) {
    auto at = [&](const Ring& r, int s) {
        const float a = 2 * 3.14159265f * static_cast<float>(s) / kSegments;
        // Completes the normal to unit length: a y part of 0.6 leaves 0.8 for the horizontal. The
        // max keeps rounding from putting a negative number under the root.
        const float horizontal = std::sqrt(std::max(0.0f, 1 - r.normalY * r.normalY));
        const Vector3 dir{std::cos(a), 0, std::sin(a)};
        return MeshVertex{o + Vector3{dir.x * r.radius, r.y, dir.z * r.radius},
                          Vector3{dir.x * horizontal, r.normalY, dir.z * horizontal}};
    };
    // Written as i + 1 < size because size() - 1 would wrap round to a huge number for an empty
    // list.
    for (std::size_t i = 0; i + 1 < rings.size(); ++i)
        for (int s = 0; s < kSegments; ++s) {
            const MeshVertex a = at(rings[i], s), b = at(rings[i], s + 1);
            const MeshVertex c = at(rings[i + 1], s + 1), d = at(rings[i + 1], s);
            Triangle(out, a, b, c);
            Triangle(out, a, c, d);
        }
}

// Half a sphere's rings from its equator (at y0) towards the pole in direction dir (+1 up, -1 down).
void Cap(std::vector<Ring>& rings, float radius, float y0, float dir, bool fromPole) {
    std::vector<Ring> cap;
    for (int i = 0; i <= kRings / 2; ++i) {
        // Runs from 0 at the equator to 90 degrees at the pole in 6 steps, giving 7 rings. With
        // radius 2, y0 = 0 and dir = 1, step 2 is 30 degrees: ring radius 1.73, height 1, normal y
        // 0.5.
        const float a = 3.14159265f * 0.5f * static_cast<float>(i) / (kRings / 2);
        cap.push_back({radius * std::cos(a), y0 + dir * radius * std::sin(a), dir * std::sin(a)});
    }
    // A lower half must start at its pole so that an upper half can follow it; otherwise Revolve
    // would join the lower pole to the upper equator.
    if (fromPole) std::reverse(cap.begin(), cap.end());
    rings.insert(rings.end(), cap.begin(), cap.end());
}

void Disc(std::vector<MeshVertex>& out, float radius, float y, float normalY, Vector3 o) {
    const Vector3 n{0, normalY, 0};
    for (int s = 0; s < kSegments; ++s) {
        const float a0 = 2 * 3.14159265f * static_cast<float>(s) / kSegments;
        const float a1 = 2 * 3.14159265f * static_cast<float>(s + 1) / kSegments;
        Triangle(out, {o + Vector3{0, y, 0}, n},
                 {o + Vector3{std::cos(a0) * radius, y, std::sin(a0) * radius}, n},
                 {o + Vector3{std::cos(a1) * radius, y, std::sin(a1) * radius}, n});
    }
}

} // namespace

void BuildPrimitive(PrimitiveShape shape, Vector3 size, Vector3 center, std::vector<MeshVertex>& out) {
    out.clear();
    // Round shapes take their radius from x alone and ignore size.z. The absolute value lets a
    // mirrored, negative size build the same shape as a positive one.
    const float r = std::fabs(size.x) * 0.5f;
    switch (shape) {
    case PrimitiveShape::None:
        return;
    case PrimitiveShape::Box:
        Box(out, glm::abs(size) * 0.5f, center);
        return;
    case PrimitiveShape::Plane: {
        // The plane is flat at the centre's height, so h.y goes unused.
        const Vector3 h = glm::abs(size) * 0.5f;
        const Vector3 up{0, 1, 0};
        QuadFace(out, up, center + Vector3{-h.x, 0, -h.z}, center + Vector3{h.x, 0, -h.z},
             center + Vector3{h.x, 0, h.z}, center + Vector3{-h.x, 0, h.z});
        return;
    }
    case PrimitiveShape::Sphere: {
        std::vector<Ring> rings;
        Cap(rings, r, 0, -1, true);
        rings.pop_back(); // the equator once
        Cap(rings, r, 0, 1, false);
        Revolve(out, rings, center);
        return;
    }
    case PrimitiveShape::Cylinder: {
        const float h = std::fabs(size.y) * 0.5f;
        // Two rings with horizontal normals make the wall. The discs add their own rim vertices
        // with vertical normals, so the edge stays sharp under lighting.
        Revolve(out, {{r, -h, 0}, {r, h, 0}}, center);
        Disc(out, r, -h, -1, center);
        Disc(out, r, h, 1, center);
        return;
    }
    case PrimitiveShape::Capsule: {
        // Never shorter than its diameter, as the engine measures it.
        const float h = std::max(std::fabs(size.y), 2 * r) * 0.5f;
        std::vector<Ring> rings;
        // For size (1, 2, 1), r is 0.5 and h is 1, so the equators sit at y = -0.5 and 0.5 and the
        // poles at -1 and 1. Both equators are kept here, because the band between them is the
        // straight side; at the shortest height it shrinks to nothing and a sphere remains.
        Cap(rings, r, -(h - r), -1, true);
        Cap(rings, r, h - r, 1, false);
        Revolve(out, rings, center);
        return;
    }
    }
}

void BuildLineStrip(const LineDraw& line, Vector3 eye, std::vector<LineVertex>& out) {
    out.clear();
    const auto& p = line.points;
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        const Vector3 along = p[i + 1].position - p[i].position;
        const Vector3 mid = (p[i].position + p[i + 1].position) * 0.5f;
        // Perpendicular to both the segment and the view towards it, so the strip turns its width
        // to the eye. A segment along +x seen from -z gets side +y. Each segment finds its own
        // side, so nothing joins the edges at a bend.
        Vector3 side = glm::cross(along, eye - mid);
        const float length = glm::length(side);
        // The cross product vanishes when the two points coincide or the eye lies on the segment's
        // line. Dividing by it would give invalid positions, so the segment is left out.
        if (length < 1e-6f) continue;
        side /= length;
        const Vector3 a0 = p[i].position - side * (p[i].width * 0.5f);
        const Vector3 a1 = p[i].position + side * (p[i].width * 0.5f);
        const Vector3 b0 = p[i + 1].position - side * (p[i + 1].width * 0.5f);
        const Vector3 b1 = p[i + 1].position + side * (p[i + 1].width * 0.5f);
        out.push_back({a0, p[i].color});
        out.push_back({b0, p[i + 1].color});
        out.push_back({b1, p[i + 1].color});
        out.push_back({a0, p[i].color});
        out.push_back({b1, p[i + 1].color});
        out.push_back({a1, p[i].color});
    }
}

// Does not clear the list, unlike the mesh and line collectors, so a caller reusing a vector each
// frame must empty it first.
void CollectParticles(std::vector<Quad>& out) {
    engine::Engine::Current().ForEachObject(
        [&](engine::GameObject& g) {
            // Goes through the components one by one, so several emitters on one object all
            // contribute.
            for (const auto& component : g.Components()) {
                auto* emitter = dynamic_cast<engine::ParticleEmitter*>(component.get());
                if (!emitter || !emitter->IsActiveAndEnabled()) continue;
                const Color tint = MaterialColour(emitter->material.Get());
                for (int i = 0; i < emitter->ParticleCount(); ++i) {
                    const Color c = emitter->ColorAt(i);
                    // A quad's size is its half width.
                    out.push_back({emitter->WorldPosition(i), {0, 0, 0}, emitter->Size(i) * 0.5f,
                                   {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a}, QuadShape::Smoke});
                }
            }
        },
        false);
}

} // namespace frontend
