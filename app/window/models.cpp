/*
 * Builds low-poly models in code as lists of coloured triangles and works out where their moving
 * parts go. FindModel looks a name up in the table of makers, lets the maker fill a new Model
 * (mostly through Builder), measures its bounds and keeps it, so a later call with the same name
 * and variant gets the same pointer. Makers write coordinates in the model's rest pose, and
 * PieceMatrix turns a piece about its pivot once a Pose is applied. The pivots handed to Builder
 * and those written into PieceMatrix therefore have to agree.
 */
#include "app/window/models.h"

// Sections: shape builders · soldiers · guns · vehicles · props · the model table.

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

namespace frontend {

using engine::Color;
using engine::Vector3;

namespace {

constexpr float kPi = 3.14159265f;

// Takes 0xRRGGBB and returns an opaque colour. The shift binds tighter than the mask, so no
// brackets are needed: 0xf0701e gives 240, 112 and 30, which become about 0.94, 0.44 and 0.12.
Color Hex(unsigned rgb) {
    return {static_cast<float>(rgb >> 16 & 0xff) / 255.0f, static_cast<float>(rgb >> 8 & 0xff) / 255.0f,
            static_cast<float>(rgb & 0xff) / 255.0f, 1};
}

// --- shape builders ----------------------------------------------------------------------------------

// Adds shapes to one piece, each placed by a matrix.
class Builder {
public:
    // Opens a new piece at the end of the model and remembers its index rather than a reference:
    // later Builders grow the vector, which can move its pieces, and Gun keeps two Builders in use
    // while adding a third. The model must outlive the Builder. The zone names the child object
    // whose position CollectModels uses to seat a soldier's piece; an empty one leaves the piece
    // where it was modelled.
    Builder(Model& model, Joint joint, Vector3 pivot, std::string_view zone = {}) : model_(model) {
        model_.pieces.push_back({joint, pivot, zone, {}});
        index_ = model_.pieces.size() - 1;
    }
    // The paint stays in force for the shapes that follow, across statements and loops, until the
    // next call. Leaving out the surface goes back to Plain rather than keeping the last one, so
    // Paint(body, Surface::Metal) followed by Paint(dark) gives plain dark shapes.
    Builder& Paint(Color c, Surface s = Surface::Plain) {
        color_ = c;
        surface_ = static_cast<float>(s);
        return *this;
    }
    // A box of full size `size` centred at `at`, turned by `turn` (degrees about x, y, z).
    Builder& Box(Vector3 at, Vector3 size, Vector3 turn = {0, 0, 0}) {
        const glm::mat4 m = Place(at, turn);
        // Six faces of two triangles each, 36 vertices a box. Corners are measured from the middle
        // in half sizes, so `at` is the centre and not a corner.
        const Vector3 h = size * 0.5f;
        for (int axis = 0; axis < 3; ++axis)
            for (float sign : {-1.0f, 1.0f}) {
                // For one face, n points out of it and u and v are its half edges along the other
                // two axes, taken in cyclic order. With size {0.17, 0.46, 0.2}, axis 1 and sign
                // +1, the centre c is (0, 0.23, 0), u is 0.1 along z and v is 0.085 along x. The
                // corner order is the same for both signs, so opposite faces wind in opposite ways
                // seen from outside; the stored normal tells which way a face looks, not the
                // winding.
                Vector3 n{0, 0, 0}, u{0, 0, 0}, v{0, 0, 0};
                n[axis] = sign;
                u[(axis + 1) % 3] = h[(axis + 1) % 3];
                v[(axis + 2) % 3] = h[(axis + 2) % 3];
                const Vector3 c = n * h[axis];
                Quad(m, n, c - u - v, c + u - v, c + u + v, c - u + v);
            }
        return *this;
    }
    // A cylinder (or a cone with r1 != r0) along local y from -h/2 to h/2, turned and placed.
    Builder& Cylinder(Vector3 at, float r0, float r1, float h, Vector3 turn = {0, 0, 0}, int sides = 10,
                      bool caps = true) {
        const glm::mat4 m = Place(at, turn);
        // The upward tilt of the side normals: zero for a straight cylinder, positive when the top
        // is narrower. It divides by h, so the height must not be zero.
        const float slope = (r0 - r1) / h;
        for (int s = 0; s < sides; ++s) {
            const float a0 = 2 * kPi * static_cast<float>(s) / static_cast<float>(sides);
            const float a1 = 2 * kPi * static_cast<float>(s + 1) / static_cast<float>(sides);
            const Vector3 d0{std::cos(a0), 0, std::sin(a0)}, d1{std::cos(a1), 0, std::sin(a1)};
            // One normal for the whole side, taken halfway between its two edges, so the sides
            // look faceted rather than round.
            const Vector3 n = glm::normalize(Vector3{(d0.x + d1.x) * 0.5f, slope, (d0.z + d1.z) * 0.5f});
            Quad(m, n, d0 * r0 + Vector3{0, -h / 2, 0}, d1 * r0 + Vector3{0, -h / 2, 0},
                 d1 * r1 + Vector3{0, h / 2, 0}, d0 * r1 + Vector3{0, h / 2, 0});
            // Each side adds its own wedge of the top and bottom discs. A turn of {90, 0, 0}
            // carries local +y to +z, which puts the r0 end at the back and the r1 end at the
            // front; the gun barrels rely on that.
            if (!caps) continue;
            Tri(m, {0, 1, 0}, {0, h / 2, 0}, d1 * r1 + Vector3{0, h / 2, 0}, d0 * r1 + Vector3{0, h / 2, 0});
            Tri(m, {0, -1, 0}, {0, -h / 2, 0}, d0 * r0 + Vector3{0, -h / 2, 0}, d1 * r0 + Vector3{0, -h / 2, 0});
        }
        return *this;
    }
    // A low-poly sphere, squashed by `scale`; `bumps` roughens it (rocks) deterministically.
    Builder& Sphere(Vector3 at, Vector3 scale, int rings = 6, int sides = 10, float bumps = 0) {
        // A point on ring r (0 is the top pole, `rings` the bottom one) and column s. Wrapping s
        // by `sides` makes the last column land exactly on the first, bumps included, so the seam
        // stays closed. The scale holds the radii, not the full size.
        auto point = [&](int r, int s) {
            const float v = kPi * static_cast<float>(r) / static_cast<float>(rings);
            const float u = 2 * kPi * static_cast<float>(s % sides) / static_cast<float>(sides);
            Vector3 p{std::sin(v) * std::cos(u), std::cos(v), std::sin(v) * std::sin(u)};
            // The poles are left smooth because the columns share a single point there; a
            // different bump for each column would tear it open. The sine keeps the change of
            // radius within plus or minus `bumps`.
            if (bumps > 0 && r > 0 && r < rings)
                p *= 1 + bumps * std::sin(static_cast<float>(r * 7 + (s % sides) * 13) * 1.7f);
            return p * scale;
        };
        const glm::mat4 m = Place(at, {0, 0, 0});
        for (int r = 0; r < rings; ++r)
            for (int s = 0; s < sides; ++s) {
                const Vector3 a = point(r, s), b = point(r, s + 1), c = point(r + 1, s + 1), d = point(r + 1, s);
                // The mean of the four corners points away from the centre, which is close enough
                // to a face normal here and also works at the poles, where two corners coincide.
                const Vector3 n = glm::normalize(a + b + c + d);
                // In the top ring a and b are the same point, and in the bottom ring c and d are,
                // so the triangle that would have no area is left out. The default 6 rings and 10
                // sides give 100 triangles.
                if (r > 0) Tri(m, n, a, b, c);
                if (r < rings - 1) Tri(m, n, a, c, d);
            }
        return *this;
    }

private:
    // glm multiplies on the right, so a shape is turned about z first, then x, then y, and moved
    // last. Turns are therefore about the shape's own centre, and swapping these lines changes
    // shapes that turn about more than one axis.
    static glm::mat4 Place(Vector3 at, Vector3 turn) {
        glm::mat4 m = glm::translate(glm::mat4(1.0f), at);
        m = glm::rotate(m, glm::radians(turn.y), {0, 1, 0});
        m = glm::rotate(m, glm::radians(turn.x), {1, 0, 0});
        return glm::rotate(m, glm::radians(turn.z), {0, 0, 1});
    }
    // The w of 0 keeps the translation out of the normal. The matrix holds turns and a move but no
    // scaling, so the normal needs no inverse transpose. Vertices are not shared between
    // triangles, since each triangle brings its own normal.
    void Tri(const glm::mat4& m, Vector3 n, Vector3 a, Vector3 b, Vector3 c) {
        const Vector3 wn = glm::normalize(Vector3(m * glm::vec4(n, 0)));
        auto& out = model_.pieces[index_].vertices;
        for (const Vector3& p : {a, b, c})
            out.push_back({Vector3(m * glm::vec4(p, 1)), wn, color_, surface_});
    }
    void Quad(const glm::mat4& m, Vector3 n, Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
        Tri(m, n, a, b, c);
        Tri(m, n, a, c, d);
    }

    Model& model_;
    std::size_t index_ = 0;
    Color color_ = Color::White;
    float surface_ = 0;
};

// --- soldiers ----------------------------------------------------------------------------------------

struct Faction {
    // Colours as 0xRRGGBB, ready for Hex.
    unsigned uniform, vest, helmet, skin, boots;
    bool scarf; ///< insurgents wear a face scarf instead of goggles
};

// Numbers other than 1 and 3, including 0 and 2, get the insurgent look, so an unknown faction
// still yields a soldier.
Faction FactionLook(int faction) {
    switch (faction) {
    case 1: return {0x4b5d34, 0x3a4628, 0x45542f, 0xc89a78, 0x2a2a22, false}; // woodland green
    case 3: return {0x2e3238, 0x1d2024, 0x25282c, 0x9c7458, 0x151515, false}; // black ops grey
    default: return {0xb08a5a, 0x6d5a3a, 0x8a7350, 0xa87a58, 0x3a2e22, true};  // desert insurgent
    }
}

// Feet at y = 0, 1.8 m tall, facing +z; the rifle in the hands.
void Soldier(Model& m, int faction) {
    const Faction f = FactionLook(faction);
    const Color uniform = Hex(f.uniform), vest = Hex(f.vest), skin = Hex(f.skin), boots = Hex(f.boots);
    for (int side : {-1, 1}) {
        const float x = 0.13f * static_cast<float>(side);
        // Left is -x. The hip pivot at (±0.13, 0.95, 0) is the top of the leg, so a turn of the
        // joint swings the whole leg from there. The zone names have to match the names of the
        // soldier object's children, otherwise the piece stays at its modelled place.
        Builder(m, side < 0 ? Joint::LegL : Joint::LegR, {x, 0.95f, 0}, side < 0 ? "LegL" : "LegR")
            .Paint(uniform, Surface::Camo)
            .Box({x, 0.72f, 0}, {0.17f, 0.46f, 0.2f})
            .Box({x, 0.3f, 0}, {0.15f, 0.42f, 0.17f})
            .Paint(boots)
            .Box({x, 0.05f, 0.04f}, {0.16f, 0.1f, 0.28f});
    }
    // This pivot has to equal `hips` in PieceMatrix: the head and arms bend with the spine about
    // that constant, while the torso bends about the pivot given here. If the two differed, the
    // torso would part from the head and arms when the soldier leans.
    Builder(m, Joint::Spine, {0, 0.95f, 0}, "Torso")
        .Paint(uniform, Surface::Camo)
        .Box({0, 1.02f, 0}, {0.38f, 0.2f, 0.24f})
        .Box({0, 1.25f, 0}, {0.42f, 0.36f, 0.24f})
        .Paint(vest)
        .Box({0, 1.24f, 0.02f}, {0.44f, 0.34f, 0.28f})
        .Box({-0.1f, 1.14f, 0.16f}, {0.1f, 0.12f, 0.05f})
        .Box({0.1f, 1.14f, 0.16f}, {0.1f, 0.12f, 0.05f});
    // The head is kept in a named Builder because the scarf and the helmet are added in separate
    // branches to the same piece.
    Builder head(m, Joint::Head, {0, 1.48f, 0}, "Head");
    head.Paint(skin, Surface::Skin).Box({0, 1.5f, 0}, {0.1f, 0.08f, 0.1f}).Sphere({0, 1.62f, 0}, {0.11f, 0.13f, 0.12f});
    if (f.scarf)
        head.Paint(Hex(0x7a2a22)).Box({0, 1.58f, 0.05f}, {0.2f, 0.1f, 0.14f}).Paint(Hex(f.helmet))
            .Sphere({0, 1.7f, 0}, {0.13f, 0.08f, 0.13f});
    else
        head.Paint(Hex(f.helmet), Surface::Camo).Sphere({0, 1.7f, -0.01f}, {0.145f, 0.1f, 0.155f}, 4, 10)
            .Paint(Hex(0x111111)).Box({0, 1.64f, 0.11f}, {0.16f, 0.04f, 0.03f});
    // Arms hang from the shoulders; both reach for the rifle held at the chest.
    Builder(m, Joint::ArmL, {-0.25f, 1.4f, 0}, "ArmL")
        .Paint(uniform, Surface::Camo)
        .Box({-0.25f, 1.28f, 0.06f}, {0.12f, 0.3f, 0.12f}, {-30, 0, 0})
        .Box({-0.14f, 1.16f, 0.28f}, {0.1f, 0.1f, 0.3f}, {0, 25, 0})
        .Paint(skin, Surface::Skin)
        .Box({-0.05f, 1.16f, 0.42f}, {0.08f, 0.08f, 0.08f});
    // The rifle belongs to this piece, so it follows the right arm, and the piece must stay the
    // last one: CollectModels places the muzzle flash with the matrix of pieces.back(). The rifle
    // also counts towards the piece's middle, which is what gets laid on the ArmR hit zone, so a
    // longer rifle shifts the arm as well.
    Builder(m, Joint::ArmR, {0.25f, 1.4f, 0}, "ArmR")
        .Paint(uniform, Surface::Camo)
        .Box({0.25f, 1.28f, 0.02f}, {0.12f, 0.3f, 0.12f}, {-15, 0, 0})
        .Box({0.2f, 1.16f, 0.16f}, {0.1f, 0.1f, 0.26f}, {0, -15, 0})
        .Paint(skin, Surface::Skin)
        .Box({0.16f, 1.16f, 0.28f}, {0.08f, 0.08f, 0.08f})
        .Paint(Hex(0x1e1e1e), Surface::Metal)
        .Box({0.05f, 1.2f, 0.4f}, {0.06f, 0.1f, 0.7f})
        .Box({0.05f, 1.13f, 0.34f}, {0.04f, 0.14f, 0.06f})
        .Cylinder({0.05f, 1.22f, 0.85f}, 0.015f, 0.015f, 0.25f, {90, 0, 0}, 6)
        .Paint(Hex(0x5a3e24), Surface::Wood)
        .Box({0.05f, 1.17f, 0.02f}, {0.05f, 0.12f, 0.22f});
    // The front end of the rifle's barrel: centre 0.85 plus half of 0.25 is 0.975, rounded up.
    // Move it together with the barrel.
    m.muzzle = {0.05f, 1.22f, 0.98f};
}

// --- guns --------------------------------------------------------------------------------------------

Color Skin(int variant) {
    // NearestGunSkin tries the numbers 0 to 4 against these colours, so a new case here is found
    // by it once its loop reaches that number.
    switch (variant) {
    case 1: return Hex(0xb59a6a); // desert
    case 2: return Hex(0x4f5e3a); // woodland
    case 3: return Hex(0xc9a13a); // gold
    case 4: return Hex(0x6f7f99); // arctic blue
    default: return Hex(0x2b2d30);
    }
}

// Grip at the origin, barrel along +z; metres.
void Gun(Model& m, std::string_view kind, int variant) {
    const Color body = Skin(variant), dark = Hex(0x1a1b1d), wood = Hex(0x6a4426);
    // The gun is split into body, magazine and hand, so a pose can move the magazine on its own
    // and the shop display can leave out the ArmR piece. The magazine's pivot is the grip, so a
    // turn of its joint swings it about the origin.
    Builder b(m, Joint::Body, {0, 0, 0});
    Builder mag(m, Joint::Magazine, {0, 0, 0});
    // Lays a tube from z0 to z1 and puts the muzzle at its front end, so flash and barrel cannot
    // drift apart. It leaves b painted dark metal, and each kind has to call it, since nothing
    // else here sets the muzzle.
    auto barrel = [&](float y, float z0, float z1, float r) {
        b.Paint(dark, Surface::Metal).Cylinder({0, y, (z0 + z1) * 0.5f}, r, r, z1 - z0, {90, 0, 0}, 8);
        m.muzzle = {0, y, z1};
    };
    if (kind == "pistol") {
        b.Paint(body, Surface::Metal).Box({0, 0.07f, 0.06f}, {0.035f, 0.04f, 0.2f});
        b.Paint(dark).Box({0, 0.0f, 0.0f}, {0.03f, 0.11f, 0.045f}, {-12, 0, 0}).Box({0, 0.035f, 0.04f}, {0.01f, 0.02f, 0.05f});
        barrel(0.075f, 0.16f, 0.18f, 0.008f);
        mag.Paint(dark).Box({0, -0.07f, -0.01f}, {0.025f, 0.04f, 0.035f}, {-12, 0, 0});
    } else if (kind == "smg") {
        b.Paint(body, Surface::Metal).Box({0, 0.06f, 0.1f}, {0.05f, 0.07f, 0.32f});
        b.Paint(dark).Box({0, -0.02f, 0}, {0.035f, 0.1f, 0.045f}, {-15, 0, 0}).Box({0, 0.07f, -0.14f}, {0.02f, 0.03f, 0.18f});
        barrel(0.07f, 0.26f, 0.36f, 0.012f);
        mag.Paint(dark).Box({0, -0.08f, 0.12f}, {0.03f, 0.2f, 0.04f});
    } else if (kind == "rifle" || kind == "lmg" || kind == "sniper") {
        const bool sniper = kind == "sniper", lmg = kind == "lmg";
        // The receiver is centred at z = 0.12, and the barrel starts at its front face. A rifle
        // gives 0.12 + 0.25 = 0.37 and ends at 0.59; a sniper gives 0.12 + 0.31 = 0.43 and ends at
        // 0.81.
        const float length = sniper ? 0.62f : 0.5f;
        b.Paint(body, sniper ? Surface::Camo : Surface::Metal).Box({0, 0.06f, 0.12f}, {0.055f, 0.08f, length});
        b.Paint(sniper ? wood : body).Box({0, 0.04f, -0.24f}, {0.05f, 0.1f, 0.26f});
        b.Paint(dark).Box({0, -0.03f, 0}, {0.035f, 0.1f, 0.045f}, {-15, 0, 0});
        b.Paint(dark, Surface::Metal).Box({0, 0.115f, 0.1f}, {0.02f, 0.03f, 0.1f});
        if (sniper)
            b.Paint(dark, Surface::Metal).Cylinder({0, 0.14f, 0.1f}, 0.025f, 0.025f, 0.3f, {90, 0, 0}, 10)
                .Cylinder({0, 0.14f, 0.27f}, 0.03f, 0.03f, 0.04f, {90, 0, 0}, 10);
        if (lmg)
            b.Paint(dark).Box({0, -0.01f, 0.5f}, {0.01f, 0.2f, 0.01f}, {20, 0, 0}).Box({0, 0.03f, 0.2f}, {0.08f, 0.05f, 0.14f});
        barrel(0.065f, 0.12f + length * 0.5f, 0.12f + length * 0.5f + (sniper ? 0.38f : 0.22f), sniper ? 0.011f : 0.013f);
        if (lmg)
            mag.Paint(Hex(0x3d4a2c)).Box({0.02f, -0.06f, 0.12f}, {0.12f, 0.12f, 0.14f});
        else
            mag.Paint(dark).Box({0, -0.08f, 0.14f}, {0.035f, 0.16f, 0.07f}, {12, 0, 0});
    } else { // shotgun
        // Also the fallback for a kind that matches none of the names above.
        b.Paint(body, Surface::Metal).Box({0, 0.06f, 0.12f}, {0.055f, 0.08f, 0.36f});
        b.Paint(wood, Surface::Wood).Box({0, 0.035f, -0.22f}, {0.05f, 0.1f, 0.26f}).Box({0, 0.025f, 0.38f}, {0.05f, 0.05f, 0.16f});
        b.Paint(dark).Box({0, -0.03f, 0}, {0.035f, 0.1f, 0.045f}, {-15, 0, 0});
        barrel(0.075f, 0.28f, 0.62f, 0.018f);
        mag.Paint(dark, Surface::Metal).Cylinder({0, 0.035f, 0.45f}, 0.014f, 0.014f, 0.3f, {90, 0, 0}, 8);
    }
    // The hand that holds it, so the view has a player in it.
    Builder(m, Joint::ArmR, {0, 0, 0}).Paint(Hex(0x4b5d34), Surface::Camo).Box({0.02f, -0.09f, -0.12f}, {0.09f, 0.09f, 0.28f}, {20, 0, 0})
        .Paint(Hex(0x3a2e22)).Box({0, -0.03f, 0.0f}, {0.06f, 0.07f, 0.07f});
}

// --- vehicles ----------------------------------------------------------------------------------------

constexpr unsigned kRecognitionPanel = 0xf0701e;

// Ground at y = 0, nose along +z, laid out like the game's tank objects: the turret turns about
// kTurretPivot, the gun elevates about kTrunnion (both where the game's turret and gun objects sit).
void Tank(Model& m, int variant) {
    // Variant 2 is the look DressEnemyTank asks for, and DressPlayerTank asks for 1. Other numbers
    // get the green hull and the panel too.
    const Color hull = variant == 2 ? Hex(0x74664a) : Hex(0x55603e), track = Hex(0x252525), wheel = Hex(0x3a3a3a);
    const Color dark = Color{hull.r * 0.7f, hull.g * 0.7f, hull.b * 0.7f, 1};
    Builder b(m, Joint::Body, {0, 0, 0});
    b.Paint(hull, Surface::Camo).Box({0, 1.0f, -0.1f}, {3.0f, 0.9f, 5.8f}).Box({0, 1.12f, 3.0f}, {2.9f, 0.5f, 0.9f}, {28, 0, 0})
        .Box({0, 0.95f, -3.05f}, {2.8f, 0.7f, 0.3f});
    // The plate's top is at 1.47 + 0.03 = 1.5. The panel spans 1.495 to 1.525, so it shows 0.025
    // above the plate; a plate raised by more than that would hide it.
    b.Paint(dark, Surface::Metal).Box({0, 1.47f, -2.6f}, {2.4f, 0.06f, 0.9f}).Box({-0.9f, 1.5f, 2.2f}, {0.5f, 0.1f, 0.6f});
    // The player's side marks its tanks for the air with a bright panel on the engine deck.
    if (variant != 2) b.Paint(Hex(kRecognitionPanel)).Box({0, 1.51f, -2.55f}, {1.5f, 0.03f, 0.75f});
    for (int side : {-1, 1}) {
        // Mirrors the running gear: x is the middle of the track, and multiplying an offset by
        // side keeps it pointing outwards.
        const float x = 1.6f * static_cast<float>(side);
        b.Paint(track, Surface::Metal).Box({x, 0.48f, 0}, {0.64f, 0.56f, 6.2f}).Box({x, 0.62f, 3.2f}, {0.64f, 0.5f, 0.5f}, {35, 0, 0})
            .Box({x, 0.62f, -3.2f}, {0.64f, 0.5f, 0.5f}, {-35, 0, 0}).Box({x, 0.06f, 0}, {0.64f, 0.12f, 5.4f});
        b.Paint(hull).Box({x, 1.02f, 0}, {0.72f, 0.07f, 6.6f});
        // Six road wheels one metre apart, from z = -2.5 to 2.5, turned so that their axles lie
        // along x. They span 1.91 to 1.97 from the middle and the track's outer face is at 1.92,
        // so their discs show just outside it.
        for (int k = 0; k < 6; ++k)
            b.Paint(wheel, Surface::Metal).Cylinder({x + 0.34f * static_cast<float>(side), 0.42f, -2.5f + 1.0f * static_cast<float>(k)}, 0.36f, 0.36f, 0.06f, {0, 0, 90}, 10);
        b.Paint(wheel, Surface::Metal).Cylinder({x + 0.34f * static_cast<float>(side), 0.7f, 3.05f}, 0.25f, 0.25f, 0.06f, {0, 0, 90}, 8)
            .Cylinder({x + 0.34f * static_cast<float>(side), 0.7f, -3.05f}, 0.25f, 0.25f, 0.06f, {0, 0, 90}, 8);
    }
    // Turret and gun are written in hull coordinates, not relative to their pivots; PieceMatrix
    // moves the pivot to the origin and back around the turn. Shifting a pivot alone leaves the
    // rest pose unchanged but alters the way the part swings.
    Builder(m, Joint::Turret, kTurretPivot).Paint(hull, Surface::Camo).Box({0, 1.9f, -0.4f}, {2.3f, 0.7f, 2.8f})
        .Box({0, 1.85f, 1.1f}, {1.7f, 0.55f, 0.5f}, {-12, 0, 0}).Box({0, 1.85f, -2.0f}, {1.9f, 0.5f, 0.6f})
        .Paint(dark, Surface::Metal).Cylinder({0.55f, 2.35f, -0.7f}, 0.32f, 0.3f, 0.22f, {0, 0, 0}, 10)
        .Cylinder({-0.6f, 2.3f, -0.9f}, 0.2f, 0.2f, 0.12f, {0, 0, 0}, 8)
        .Cylinder({-0.95f, 2.8f, -1.9f}, 0.015f, 0.01f, 1.6f, {0, 0, 0}, 4);
    // A separate piece, so it can elevate by itself; PieceMatrix then carries it round with the
    // turret. TankPose splits the aim in the same way, with the heading in the Turret joint and
    // the remainder in Barrel.
    Builder(m, Joint::Barrel, kTrunnion).Paint(hull, Surface::Metal).Cylinder({0, 1.95f, 3.0f}, 0.13f, 0.11f, 3.8f, {90, 0, 0}, 10)
        .Cylinder({0, 1.95f, 1.35f}, 0.26f, 0.24f, 0.7f, {90, 0, 0}, 10)
        .Paint(dark, Surface::Metal).Cylinder({0, 1.95f, 3.2f}, 0.17f, 0.17f, 0.5f, {90, 0, 0}, 10)
        .Cylinder({0, 1.95f, 4.85f}, 0.16f, 0.16f, 0.3f, {90, 0, 0}, 10);
    // The front face of the last cylinder, 4.85 + 0.15, in the rest pose. It belongs to the Barrel
    // piece, so it needs that piece's matrix when the gun is turned.
    m.muzzle = {0, 1.95f, 5.0f};
}

// Ground at y = 0, laid out like the game's humvee: the gun rides on its own object (MountedGun), so
// the body carries the ring and the shield's pedestal up to where the game puts the gun.
void Humvee(Model& m, int variant) {
    // CollectModels draws the game's humvee with variant 0, the sand-coloured one.
    const Color body = variant == 1 ? Hex(0x56603f) : Hex(0xb39c6e), tyre = Hex(0x1c1c1c), glass = Hex(0x26323c);
    const Color dark = Color{body.r * 0.75f, body.g * 0.75f, body.b * 0.75f, 1};
    Builder b(m, Joint::Body, {0, 0, 0});
    b.Paint(body, Surface::Camo).Box({0, 1.05f, 0.1f}, {2.4f, 0.75f, 4.9f}).Box({0, 1.38f, 1.7f}, {2.3f, 0.2f, 1.6f}, {-6, 0, 0})
        .Box({0, 1.95f, -0.4f}, {2.2f, 0.8f, 2.6f}).Box({0, 1.55f, -2.0f}, {2.3f, 0.3f, 0.9f});
    b.Paint(glass).Box({0, 2.0f, 0.92f}, {2.0f, 0.6f, 0.05f}, {-12, 0, 0});
    // These panes keep the glass paint set above. They reach from 1.10 to 1.12 while the cabin
    // wall is at 1.1; standing proud of it keeps the two surfaces from flickering through each
    // other.
    for (float x : {-1.11f, 1.11f})
        b.Box({x, 2.05f, -0.1f}, {0.02f, 0.45f, 0.8f}).Box({x, 2.05f, -1.0f}, {0.02f, 0.45f, 0.8f});
    b.Paint(dark, Surface::Metal).Box({0, 0.8f, 2.6f}, {2.2f, 0.35f, 0.12f}).Box({0, 1.15f, 2.58f}, {1.4f, 0.3f, 0.06f});
    for (float x : {-0.85f, 0.85f})
        b.Paint(Hex(0xe8e0b0)).Box({x, 1.1f, 2.6f}, {0.2f, 0.12f, 0.04f});
    for (float x : {-1.05f, 1.05f})
        for (float z : {-1.55f, 1.65f})
            b.Paint(tyre).Cylinder({x, 0.5f, z}, 0.5f, 0.5f, 0.38f, {0, 0, 90}, 12)
                .Paint(dark, Surface::Metal).Cylinder({x * 1.1f, 0.5f, z}, 0.24f, 0.24f, 0.06f, {0, 0, 90}, 8);
    // The gunner's ring on the roof and the shield's post up to the gun.
    b.Paint(Hex(0x2b2b2b), Surface::Metal).Cylinder({0, 2.42f, 0.2f}, 0.6f, 0.6f, 0.12f, {0, 0, 0}, 12)
        .Cylinder({0, 2.85f, 0.4f}, 0.07f, 0.07f, 0.9f, {0, 0, 0}, 8);
    m.muzzle = {0, 3.3f, 1.75f};
}

// Centred on the cabin as the game's helicopter object is, nose along +z; the cabin is open at both
// doors, where the door gunner sits and looks out.
void Helicopter(Model& m, int variant) {
    // CollectModels asks for variant 0; variant 1 is a darker body.
    const Color body = variant == 1 ? Hex(0x2f3a2c) : Hex(0x4a5540), glass = Hex(0x2a3a48), metal = Hex(0x222222);
    const Color dark = Color{body.r * 0.7f, body.g * 0.7f, body.b * 0.7f, 1};
    Builder b(m, Joint::Body, {0, 0, 0});
    b.Paint(body, Surface::Camo)
        .Box({0, -1.0f, 0.3f}, {2.4f, 0.2f, 5.0f})     // floor
        .Box({0, 1.0f, 0}, {2.4f, 0.2f, 5.6f})          // roof
        .Box({0, 0, -2.45f}, {2.4f, 2.2f, 1.1f})        // rear cabin
        .Box({0, 0.4f, -5.0f}, {0.55f, 0.6f, 4.4f})     // tail boom
        .Box({0, 1.15f, -7.2f}, {0.14f, 1.8f, 0.9f}, {-18, 0, 0})
        .Box({0, 0.4f, -6.6f}, {1.8f, 0.08f, 0.5f})
        .Box({0, 1.45f, -0.2f}, {1.4f, 0.5f, 2.2f});    // engine housing
    for (float x : {-1.15f, 1.15f}) {
        b.Paint(body, Surface::Camo).Box({x, 0, 2.1f}, {0.1f, 2.2f, 0.6f})  // front door posts
            .Box({x, 0, -1.85f}, {0.1f, 2.2f, 0.2f});
        b.Paint(dark).Box({x, -0.9f, 0.3f}, {0.14f, 0.1f, 3.8f});
    }
    b.Paint(glass).Sphere({0, -0.05f, 2.35f}, {1.2f, 1.05f, 1.25f}, 5, 10);
    b.Paint(metal, Surface::Metal).Box({-0.95f, -1.75f, 0.3f}, {0.1f, 0.1f, 4.2f}).Box({0.95f, -1.75f, 0.3f}, {0.1f, 0.1f, 4.2f});
    // The skid legs splay outwards towards the bottom, hence the opposite signs. For x = 0.8 and
    // 15 degrees the foot lands at about 0.8 + 0.35 * 0.26 = 0.89, y = -1.74, inside the skid bar
    // at 0.95.
    for (float x : {-0.8f, 0.8f})
        for (float z : {-0.9f, 1.4f})
            b.Box({x, -1.4f, z}, {0.08f, 0.7f, 0.08f}, {0, 0, x < 0 ? -15.0f : 15.0f});
    b.Cylinder({0, 1.78f, 0}, 0.1f, 0.1f, 0.4f, {0, 0, 0}, 8);
    // The pivot is the centre of the hub and the blades, so the rotor spins in place. Raising the
    // rotor means changing the pivot together with the shapes, or it will circle round the old
    // point.
    Builder rotor(m, Joint::Rotor, {0, 1.98f, 0});
    rotor.Paint(Hex(0x1a1a1a)).Cylinder({0, 1.98f, 0}, 0.3f, 0.3f, 0.12f, {0, 0, 0}, 8);
    // Two boxes 11 m long, crossed at right angles through the hub, make four blades of 5.5 m.
    for (float a : {0.0f, 90.0f})
        rotor.Box({0, 1.98f, 0}, {0.32f, 0.04f, 11.0f}, {0, a + 20, 0});
    // Pivot and both blades share one centre, for the same reason as the main rotor.
    Builder(m, Joint::TailRotor, {0.12f, 1.3f, -7.3f}).Paint(Hex(0x1a1a1a)).Box({0.12f, 1.3f, -7.3f}, {0.04f, 1.8f, 0.16f})
        .Box({0.12f, 1.3f, -7.3f}, {0.04f, 0.16f, 1.8f});
    m.muzzle = {0, 0, 0};
}

// A pintle machine gun at world size: the trunnion at the origin, the barrel along +z to the muzzle at
// 1.35 m, the gunner's grips behind; rides on the game's mounted-gun object.
void MountedGun(Model& m, int variant) {
    const Color metal = Hex(0x2a2c2e), dark = Hex(0x18191a), ammo = Hex(0x4a5530);
    // Variants 0 and 1 must keep the same pieces in the same order: CollectModels emits variant 0
    // and later swaps in the pieces of variant 1 one by one when the gun sits on a humvee. That is
    // why the shield below goes into this Body piece and does not open one of its own.
    Builder b(m, Joint::Body, {0, 0, 0});
    b.Paint(metal, Surface::Metal).Box({0, 0.02f, 0.0f}, {0.16f, 0.18f, 0.6f}).Box({0, 0.13f, 0.05f}, {0.12f, 0.04f, 0.4f});
    b.Paint(dark, Surface::Metal).Cylinder({0, 0.03f, 0.8f}, 0.035f, 0.035f, 1.1f, {90, 0, 0}, 8)
        .Cylinder({0, 0.03f, 0.55f}, 0.06f, 0.06f, 0.5f, {90, 0, 0}, 8)
        .Cylinder({0, 0.03f, 1.3f}, 0.05f, 0.05f, 0.1f, {90, 0, 0}, 8)
        .Box({0, 0.12f, 1.2f}, {0.02f, 0.08f, 0.03f});
    for (float x : {-0.09f, 0.09f})
        b.Paint(dark).Box({x, -0.02f, -0.38f}, {0.04f, 0.16f, 0.05f}, {-20, 0, 0});
    b.Paint(metal, Surface::Metal).Box({0, 0.0f, -0.33f}, {0.22f, 0.03f, 0.04f});
    b.Paint(ammo, Surface::Metal).Box({-0.16f, -0.04f, 0.02f}, {0.14f, 0.16f, 0.26f});
    b.Paint(metal, Surface::Metal).Cylinder({0, -0.2f, 0}, 0.04f, 0.04f, 0.3f, {0, 0, 0}, 6);
    // Variant 1: the shield a humvee's gunner hides behind.
    if (variant == 1)
        b.Paint(Hex(0x3f4634), Surface::Camo).Box({0, -0.08f, 0.3f}, {0.9f, 0.42f, 0.03f})
            .Box({-0.42f, -0.08f, 0.22f}, {0.3f, 0.42f, 0.03f}, {0, 40, 0})
            .Box({0.42f, -0.08f, 0.22f}, {0.3f, 0.42f, 0.03f}, {0, -40, 0});
    m.muzzle = {0, 0.03f, 1.35f};
}

// The tank's pointer to the next enemy: a chevron arrow along +z, about the origin, 1.6 m long.
void Arrow(Model& m, int) {
    Builder b(m, Joint::Body, {0, 0, 0});
    b.Paint(Hex(0xffc21a)).Box({0, 0, -0.3f}, {0.24f, 0.24f, 1.0f});
    // Each arm starts out to the side and is turned so that its front end leans inwards. For the
    // right one, 0.2 - 0.375 * sin 38° is about -0.03, so the two meet near the middle line and
    // form the point.
    for (int side : {-1, 1})
        b.Box({0.2f * static_cast<float>(side), 0, 0.42f}, {0.18f, 0.24f, 0.75f}, {0, -38.0f * static_cast<float>(side), 0});
}

// --- props (fill the unit cube about the origin) -------------------------------------------------------

void Crate(Model& m, int) {
    Builder b(m, Joint::Body, {0, 0, 0});
    b.Paint(Hex(0x9a7444), Surface::Wood).Box({0, 0, 0}, {0.96f, 0.96f, 0.96f});
    b.Paint(Hex(0x6b4e2a), Surface::Wood);
    // The four sign pairs give four parallel edges for each of the three directions, twelve beams
    // in all. They reach 0.51, a little outside the planks at 0.48, so the frame stands out.
    for (float s : {-1.0f, 1.0f})
        for (float t : {-1.0f, 1.0f}) {
            b.Box({0.47f * s, 0, 0.47f * t}, {0.08f, 1.0f, 0.08f});
            b.Box({0, 0.47f * s, 0.47f * t}, {1.0f, 0.08f, 0.08f});
            b.Box({0.47f * s, 0.47f * t, 0}, {0.08f, 0.08f, 1.0f});
        }
    // A diagonal brace on the +z face. Turned by 45 degrees, its 1.3 length spans about 0.49 each
    // way, so the ends stay within the frame.
    b.Box({0, 0, 0.49f}, {0.08f, 1.3f, 0.03f}, {0, 0, 45});
}

void Barrel(Model& m, int variant) {
    // Other variants than 1 and 2 are red.
    const Color c = variant == 1 ? Hex(0x2d5f9a) : variant == 2 ? Hex(0x4a5a2e) : Hex(0xa8331f);
    Builder b(m, Joint::Body, {0, 0, 0});
    b.Paint(c, Surface::Metal).Cylinder({0, 0, 0}, 0.48f, 0.48f, 1.0f, {0, 0, 0}, 14);
    // The bands are open rings, without caps, because the drum fills nearly the whole of their
    // inside.
    b.Paint(Hex(0x333333), Surface::Metal).Cylinder({0, 0.2f, 0}, 0.5f, 0.5f, 0.05f, {0, 0, 0}, 14, false)
        .Cylinder({0, -0.2f, 0}, 0.5f, 0.5f, 0.05f, {0, 0, 0}, 14, false);
}

void Sandbags(Model& m, int) {
    Builder b(m, Joint::Body, {0, 0, 0});
    for (int row = 0; row < 3; ++row)
        for (int k = 0; k < 4; ++k) {
            // Odd rows are shifted by half a bag, as in brickwork. Row 0 lies at -0.375, -0.125,
            // 0.125 and 0.375; row 1 at -0.25, 0 and 0.25.
            const float x = -0.375f + 0.25f * static_cast<float>(k) + (row % 2 ? 0.125f : 0.0f);
            // The fourth bag of a shifted row would be centred at 0.5 and stick out of the unit
            // cube, so that row has three.
            if (x > 0.45f) continue;
            // Neighbouring bags alternate between 0.9 and full brightness, so they can be told
            // apart.
            const float shade = 0.9f + 0.1f * static_cast<float>((row + k) % 2);
            Color c = Hex(0xb8a577);
            c = {c.r * shade, c.g * shade, c.b * shade, 1};
            b.Paint(c, Surface::Concrete).Sphere({x, -0.33f + 0.33f * static_cast<float>(row), 0}, {0.14f, 0.17f, 0.5f}, 4, 8);
        }
}

void Wall(Model& m, int) {
    Builder b(m, Joint::Body, {0, 0, 0});
    // The body runs from -0.5 to 0.44 and the coping fills the rest up to 0.5, overhanging mostly
    // along z.
    b.Paint(Hex(0xa8a49a), Surface::Concrete).Box({0, -0.03f, 0}, {1.0f, 0.94f, 1.0f});
    b.Paint(Hex(0x8a867c), Surface::Concrete).Box({0, 0.47f, 0}, {1.02f, 0.06f, 1.1f});
}

void Building(Model& m, int variant) {
    const Color wall = variant == 1 ? Hex(0x8c6a52) : Hex(0xc4b49a);
    Builder b(m, Joint::Body, {0, 0, 0});
    b.Paint(wall, Surface::Concrete).Box({0, 0, 0}, {1, 1, 1});
    b.Paint(Hex(0x6a5a48), Surface::Concrete).Box({0, 0.5f, 0}, {1.04f, 0.04f, 1.04f});
    b.Paint(Hex(0x1c2026));
    // Four windows on each of the four sides; for the two x faces the loop's x serves as the z
    // position. They sit at 0.501 so that they show in front of the wall at 0.5.
    for (float x : {-0.28f, 0.28f})
        for (float y : {-0.05f, 0.28f}) {
            b.Box({x, y, 0.501f}, {0.16f, 0.14f, 0.01f});
            b.Box({x, y, -0.501f}, {0.16f, 0.14f, 0.01f});
            b.Box({0.501f, y, x}, {0.01f, 0.14f, 0.16f});
            b.Box({-0.501f, y, x}, {0.01f, 0.14f, 0.16f});
        }
    // The door is on the +z face alone, which makes that the building's front.
    b.Paint(Hex(0x4a3524), Surface::Wood).Box({0, -0.33f, 0.502f}, {0.16f, 0.34f, 0.01f});
}

void Tree(Model& m, int variant) {
    Builder b(m, Joint::Body, {0, 0, 0});
    b.Paint(Hex(0x5a3e26), Surface::Wood).Cylinder({0, -0.3f, 0}, 0.06f, 0.04f, 0.4f, {0, 0, 0}, 6);
    const Color leaves = variant == 1 ? Hex(0x5d6b2a) : Hex(0x2f5a2a);
    // Three cones stacked with an overlap of 0.2, narrowing from 0.45 to 0.33 to 0.21 at the base.
    // The 30 degree steps keep their seven corners from lining up. The last tip reaches 0.55,
    // slightly above the unit cube.
    for (int k = 0; k < 3; ++k)
        b.Paint(leaves, Surface::Foliage).Cylinder({0, -0.05f + 0.2f * static_cast<float>(k), 0}, 0.45f - 0.12f * static_cast<float>(k), 0.02f, 0.4f, {0, 30.0f * static_cast<float>(k), 0}, 7);
}

// The bumps are computed, not random, so rocks share one shape and differ by their object's
// transform. The radius stays between 0.44 and 0.56.
void Rock(Model& m, int) {
    Builder(m, Joint::Body, {0, 0, 0}).Paint(Hex(0x7a756c), Surface::Concrete).Sphere({0, 0, 0}, {0.5f, 0.5f, 0.5f}, 5, 7, 0.12f);
}

// A heightfield on the unit square's top face (y = 0.5), flat over the whole square, where the ground's
// collider is and the game may go; beyond its edges a skirt of hills rises to the horizon. Heights are in
// the object's own y units (metres for a ground of y scale 1).
constexpr float kSkirt = 0.9f; // the skirt's outer edge, in the square's units

float TerrainHeight(float x, float z) {
    // Distance measured as a square: r is 0.5 along the whole edge of the playable square, so t is
    // 0 inside it, 0.5 at r = 0.7 and 1 at the outer edge.
    const float r = std::max(std::fabs(x), std::fabs(z));
    const float t = std::clamp((r - 0.5f) / (kSkirt - 0.5f), 0.0f, 1.0f);
    const float hills = 3.0f + 2.5f * std::sin(x * 17.0f + 1.3f) * std::cos(z * 13.0f + 0.4f) + 1.5f * std::sin(x * 31.0f - z * 23.0f);
    // Smoothstep makes the hills rise from the flat without a crease. The waves range from -1 to
    // 7, and the floor of 0.5 keeps the skirt from dipping below the ground: at the outer edge
    // heights lie between 1.5 and 21.
    return t * t * (3 - 2 * t) * std::max(hills, 0.5f) * 3.0f;
}

void Terrain(Model& m, int variant) {
    const Color grass = variant == 1 ? Hex(0xc2a878) : variant == 2 ? Hex(0x8a7a52) : Hex(0x6f8a44);
    const Color high = variant == 1 ? Hex(0xa88c5e) : Hex(0x7c7a5a);
    // Filled by hand instead of through Builder, because colour and normal change from vertex to
    // vertex here, while Builder gives a triangle a single one of each.
    m.pieces.push_back({Joint::Body, {0, 0, 0}, {}, {}});
    auto& out = m.pieces.back().vertices;
    constexpr int kCells = 54; // the square's edges fall on cell lines
    constexpr float kCell = 2 * kSkirt / kCells;
    auto vertex = [&](int i, int k) {
        const float x = -kSkirt + static_cast<float>(i) * kCell, z = -kSkirt + static_cast<float>(k) * kCell;
        const float h = TerrainHeight(x, z);
        const float e = kCell;
        // The slope from the heights one cell away on either side. On flat ground the differences
        // cancel and the normal points straight up. Cells that share a corner compute the same
        // normal, so the hills are shaded smoothly.
        const Vector3 n = glm::normalize(Vector3{TerrainHeight(x - e, z) - TerrainHeight(x + e, z), 2 * e, TerrainHeight(x, z - e) - TerrainHeight(x, z + e)});
        // Blends from the low to the high colour with height: halfway at 4, fully high from 8
        // upwards.
        const float u = std::clamp(h / 8.0f, 0.0f, 1.0f);
        const Color c{grass.r + (high.r - grass.r) * u, grass.g + (high.g - grass.g) * u, grass.b + (high.b - grass.b) * u, 1};
        return ModelVertex{{x, 0.5f + h, z}, n, c, static_cast<float>(Surface::Ground)};
    };
    for (int i = 0; i < kCells; ++i)
        for (int k = 0; k < kCells; ++k) {
            const ModelVertex a = vertex(i, k), b = vertex(i + 1, k), c = vertex(i + 1, k + 1), d = vertex(i, k + 1);
            for (const ModelVertex& v : {a, b, c, a, c, d})
                out.push_back(v);
        }
}

// --- the model table ---------------------------------------------------------------------------------

struct Maker {
    std::string_view name;
    // Copied to Model::unit: true for the props sized to a unit cube that the object's scale
    // stretches, false for the models built in metres.
    bool unit;
    std::function<void(Model&, int)> make;
};

// The order here is the order ModelNames returns. A model can be found by name only after it is
// entered in this table.
const std::vector<Maker>& Makers() {
    static const std::vector<Maker> makers = {
        {"soldier", false, [](Model& m, int v) { Soldier(m, v < 0 ? 2 : v); }},
        {"gun.pistol", false, [](Model& m, int v) { Gun(m, "pistol", v); }},
        {"gun.smg", false, [](Model& m, int v) { Gun(m, "smg", v); }},
        {"gun.rifle", false, [](Model& m, int v) { Gun(m, "rifle", v); }},
        {"gun.shotgun", false, [](Model& m, int v) { Gun(m, "shotgun", v); }},
        {"gun.sniper", false, [](Model& m, int v) { Gun(m, "sniper", v); }},
        {"gun.lmg", false, [](Model& m, int v) { Gun(m, "lmg", v); }},
        {"tank", false, Tank},
        {"humvee", false, Humvee},
        {"heli", false, Helicopter},
        {"mountedgun", false, MountedGun},
        {"arrow", false, Arrow},
        {"crate", true, Crate},
        {"barrel", true, Barrel},
        {"sandbags", true, Sandbags},
        {"wall", true, Wall},
        {"building", true, Building},
        {"tree", true, Tree},
        {"rock", true, Rock},
        {"terrain", true, Terrain},
    };
    return makers;
}

} // namespace

// The returned pointer stays valid as the cache grows, since the map owns each Model through a
// unique_ptr and nothing is erased; draw lists can hold pointers to its pieces. An unknown name
// gives nullptr and is not remembered.
const Model* FindModel(std::string_view name, int variant) {
    // Built on first use and kept for the process: models are constant data.
    static std::map<std::pair<std::string, int>, std::unique_ptr<Model>, std::less<>> built;
    // The key owns a copy of the name, so the caller's string may go away. The variant is stored
    // as given: two numbers that look alike, such as barrel 0 and 5, are built and kept
    // separately.
    const std::pair<std::string, int> key{std::string(name), variant};
    if (auto it = built.find(key); it != built.end()) return it->second.get();
    for (const Maker& maker : Makers())
        if (maker.name == name) {
            auto model = std::make_unique<Model>();
            model->unit = maker.unit;
            maker.make(*model, variant);
            // The bounds start inside out, so the first vertex sets both ends. They cover the rest
            // pose only, with the joints unturned.
            model->low = {1e9f, 1e9f, 1e9f};
            model->high = {-1e9f, -1e9f, -1e9f};
            for (ModelPiece& piece : model->pieces) {
                // A piece without vertices would leave these limits inside out: its middle comes
                // out as zero and the model's bounds are not affected.
                engine::Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
                for (const ModelVertex& v : piece.vertices) {
                    lo = glm::min(lo, v.position);
                    hi = glm::max(hi, v.position);
                }
                // The centre of the piece's box, not the mean of its vertices. CollectModels
                // subtracts it to bring a soldier's piece onto its hit zone.
                piece.middle = (lo + hi) * 0.5f;
                model->low = glm::min(model->low, lo);
                model->high = glm::max(model->high, hi);
            }
            return built.emplace(key, std::move(model)).first->second.get();
        }
    return nullptr;
}

const std::vector<std::string_view>& ModelNames() {
    // Collected once from the table, in table order, on the first call.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> n;
        for (const Maker& m : Makers())
            n.push_back(m.name);
        return n;
    }();
    return names;
}

// The same uniform colour the soldier model wears, for callers that need it without building the
// model.
Color FactionUniform(int faction) { return Hex(FactionLook(faction).uniform); }

// Shares the constant with Tank, so the two stay equal when the colour is changed.
Color RecognitionPanel() { return Hex(kRecognitionPanel); }

// Picks the skin with the smallest squared RGB distance; alpha is ignored. There is no limit on
// the distance, so a colour far from all five still gets an answer from 0 to 4. White gives 1: in
// 0 to 255 steps its distance is 37878, against 47524 for skin 4.
int NearestGunSkin(Color colour) {
    int best = 0;
    float bestDistance = 1e9f;
    for (int variant = 0; variant <= 4; ++variant) {
        const Color s = Skin(variant);
        const float d = (s.r - colour.r) * (s.r - colour.r) + (s.g - colour.g) * (s.g - colour.g) + (s.b - colour.b) * (s.b - colour.b);
        // The strict comparison lets the lower number win a tie.
        if (d < bestDistance) {
            bestDistance = d;
            best = variant;
        }
    }
    return best;
}

// Matrices further left act later, so a point is moved by the piece's own joint first, then by the
// joints that carry it, and by Body last. An untouched pose leaves the piece where it was
// modelled.
glm::mat4 PieceMatrix(const ModelPiece& piece, const Pose& pose) {
    // Turns about a pivot instead of the origin. With Spine bent forward by 90 degrees, the neck
    // at height 1.48 is 0.53 above the hips and ends up at (0, 0.95, 0.53).
    auto about = [&](Joint j, Vector3 pivot) {
        return glm::translate(glm::mat4(1.0f), pivot) * pose.joints[static_cast<std::size_t>(j)] *
               glm::translate(glm::mat4(1.0f), -pivot);
    };
    glm::mat4 m = pose.joints[static_cast<std::size_t>(Joint::Body)];
    const Vector3 hips{0, 0.95f, 0};
    switch (piece.joint) {
    case Joint::LegL:
    case Joint::LegR:
        // The legs follow the hips but not the spine, so a soldier can lean while the feet stay
        // put.
        m *= about(Joint::Hips, hips);
        break;
    case Joint::Head:
    case Joint::ArmL:
    case Joint::ArmR:
        // The hand of a gun model is an ArmR piece too and passes through here, so a gun pose that
        // turned Hips or Spine would swing the hand about a point 0.95 above the grip.
        m *= about(Joint::Hips, hips) * about(Joint::Spine, hips);
        break;
    case Joint::Spine:
        m *= about(Joint::Hips, hips);
        break;
    case Joint::Barrel:
        // The turret's turn goes to the left of the gun's own, so the gun elevates in the turret's
        // frame and is then carried round.
        m *= about(Joint::Turret, kTurretPivot);
        break;
    default:
        // Turret, rotors and magazine hang directly on the body and need no joint in between.
        break;
    }
    // Body is already the leftmost factor; without this test a Body piece would get its joint
    // twice.
    if (piece.joint != Joint::Body) m *= about(piece.joint, piece.pivot);
    return m;
}

} // namespace frontend
