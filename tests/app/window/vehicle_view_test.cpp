// The game's vehicles are grey boxes in the level data; the window draws them as models. These worlds are
// cut-down copies of the levels' vehicle objects: what the window must recognise, what it must hide and
// what it must keep, and that the model's turret and gun point where the game's do.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "app/window/animation.h"
#include "app/window/effects.h"
#include "app/window/model_view.h"
#include "app/window/scene_view.h"
#include "game/combat/tank_ai.h"
#include "game/game_types.h"
#include "game/player/mounted_gun_aim.h"
#include "game/player/player_state.h"
#include "platform/engine/core/engine.h"
#include "platform/kits/tank/tank_controller.h"
#include "platform/kits/tank/tank_gun.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using frontend::FindModel;
using frontend::Joint;
using frontend::ModelFrame;

class VehicleViewTest : public ::testing::Test {
protected:
    VehicleViewTest() {
        RegisterGameTypes();
        engine.CreateScene("test");
    }
    GameObject& Box(const char* name, GameObject* parent, Vector3 at = {0, 0, 0}) {
        auto& g = engine.CreateObject(name);
        if (parent) g.transform.SetParent(&parent->transform, false);
        g.transform.SetLocalPosition(at);
        g.AddComponent<engine::MeshFilter>().shape = engine::PrimitiveShape::Box;
        g.AddComponent<engine::MeshRenderer>();
        return g;
    }
    GameObject& Empty(const char* name, GameObject* parent, Vector3 at = {0, 0, 0}) {
        auto& g = engine.CreateObject(name);
        if (parent) g.transform.SetParent(&parent->transform, false);
        g.transform.SetLocalPosition(at);
        return g;
    }
    // The meshes still drawn after the models took their place.
    std::vector<std::string> Drawn() {
        std::vector<frontend::MeshDraw> draws;
        frontend::CollectMeshes(draws);
        frontend::CollectModels(animator, nullptr, frame);
        frontend::DropCovered(frame, draws);
        std::vector<std::string> names;
        for (const auto& d : draws)
            names.emplace_back(d.object->Name());
        return names;
    }
    // The world pieces drawn for this object with this model.
    std::vector<const frontend::PieceDraw*> PiecesOf(const GameObject& g, const frontend::Model* model) {
        std::vector<const frontend::PieceDraw*> out;
        for (const auto& d : frame.world)
            if (d.object == &g && model && d.piece >= &model->pieces.front() &&
                d.piece <= &model->pieces.back())
                out.push_back(&d);
        return out;
    }
    static Vector3 Point(const glm::mat4& m, Vector3 p) { return Vector3(m * glm::vec4(p, 1)); }

    engine::Engine engine;
    frontend::ModelAnimator animator;
    ModelFrame frame;
};

// The player's tank as the levels build it: hull and track boxes, a turret box with the gun pivot and the
// barrel under it, the waypoint arrow (drawn as an arrow by its own controller) and something else with a
// behaviour of its own (a beacon here), which must stay in view as the game draws it.
TEST_F(VehicleViewTest, ThePlayersTankIsItsModelWithTurretAndGunWhereTheGamePointsThem) {
    auto& root = Empty("PlayerTank", nullptr, {5, 0.3f, -2});
    Box("Hull", &root, {0, 0.9f, 0});
    Box("TrackLeft", &root, {-1.7f, 0.45f, 0});
    auto& turret = Box("Turret", &root, {0, 1.8f, -0.2f});
    auto& gun = Empty("Gun", &turret, {0, 0.1f, 1.3f});
    Box("Barrel", &gun, {0, 0, 1.7f});
    auto& pointer = Empty("Pointer", &root, {0, 5, 0});
    auto& arrow = Box("Arrow", &pointer);
    pointer.AddComponent<WaypointController>().waypointArrow = &arrow.transform;
    auto& beacon = Empty("Beacon", &root, {0, 3, -3});
    beacon.AddComponent<Waypoint>();
    Box("Lamp", &beacon);
    root.AddComponent<kits::tank::TankController>();
    auto& guns = root.AddComponent<kits::tank::TankGunController>();
    guns.turret = &turret.transform;
    guns.barrel = &gun.transform;

    EXPECT_EQ(Drawn(), std::vector<std::string>{"Lamp"});
    EXPECT_EQ(PiecesOf(arrow, FindModel("arrow", 0)).size(), FindModel("arrow", 0)->pieces.size());
    const frontend::Model* model = FindModel("tank", 1);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(PiecesOf(root, model).size(), model->pieces.size());

    // Hull turned, turret traversed, gun elevated: the model's barrel must lie along the game's gun.
    struct Case {
        float hullYaw, turretYaw, elevation;
    };
    for (const Case c : {Case{0, 0, 0}, Case{30, 90, -10}, Case{-120, -45, 5}, Case{180, 170, -15}}) {
        root.transform.SetEulerAngles({0, c.hullYaw, 0});
        turret.transform.SetLocalEulerAngles({0, c.turretYaw, 0});
        gun.transform.SetLocalEulerAngles({c.elevation, 0, 0});
        Drawn();
        const frontend::PieceDraw* barrel = nullptr;
        for (const auto* d : PiecesOf(root, model))
            if (d->piece->joint == Joint::Barrel) barrel = d;
        ASSERT_NE(barrel, nullptr);
        const Vector3 along =
            glm::normalize(Point(barrel->model, model->muzzle) - Point(barrel->model, frontend::kTrunnion));
        EXPECT_GT(glm::dot(along, gun.transform.Forward()), 0.999f)
            << "hull " << c.hullYaw << " turret " << c.turretYaw << " elevation " << c.elevation;
    }
}

// An enemy tank: the mover drives the hull, the game turns the whole upper object (with the boxes under
// it) towards the player; the fire ball beside it is the wreck's and stays the game's.
TEST_F(VehicleViewTest, AnEnemyTankFacesItsTargetAndGoesDarkAsAWreck) {
    auto& mover = Empty("Tank1", nullptr, {0, 0.2f, 40});
    auto& upper = Empty("Turret", &mover, {0, 1.2f, 0});
    Box("Body", &upper, {0, -0.3f, 0});
    Box("Cupola", &upper, {0, 0.9f, -0.4f});
    auto& gun = Empty("Gun", &upper, {0, 0.9f, 1.2f});
    Box("Barrel", &gun, {0, 0, 1.6f});
    auto& muzzle = Empty("Muzzle", &gun, {0, 0, 3.4f});
    Box("Explosion", &mover, {0, 2, 0});
    auto& ai = upper.AddComponent<TankAI>();
    ai.barrelOut = &muzzle.transform;
    ai.Health = 3;

    mover.transform.SetEulerAngles({0, 180, 0});
    upper.transform.SetEulerAngles({0, 75, 0});
    EXPECT_EQ(Drawn(), std::vector<std::string>{"Explosion"});
    const frontend::Model* model = FindModel("tank", 2);
    const auto pieces = PiecesOf(upper, model);
    ASSERT_EQ(pieces.size(), model->pieces.size());
    for (const auto* d : pieces) {
        if (d->piece->joint == Joint::Body) {
            // The hull goes the mover's way, not the turret's.
            const Vector3 nose = glm::normalize(Vector3(d->model * glm::vec4(0, 0, 1, 0)));
            EXPECT_GT(glm::dot(nose, mover.transform.Forward()), 0.999f);
        }
        if (d->piece->joint == Joint::Barrel) {
            const Vector3 along =
                glm::normalize(Point(d->model, model->muzzle) - Point(d->model, frontend::kTrunnion));
            EXPECT_GT(glm::dot(along, muzzle.transform.Forward()), 0.999f);
        }
        EXPECT_EQ(d->tint, engine::Color::White);
    }

    // Waiting for its cue (not alive, hit points left) it is not a wreck; destroyed it is.
    ai.IsAlive = false;
    Drawn();
    EXPECT_EQ(PiecesOf(upper, model).front()->tint, engine::Color::White);
    ai.Health = 0;
    Drawn();
    const engine::Color wreck = PiecesOf(upper, model).front()->tint;
    EXPECT_LT(wreck.r + wreck.g + wreck.b, 1.0f);
}

// The rides the player state names: a heli-gun rig with its gun is a helicopter with spinning rotors, a
// slot naming an empty place is not; the humvee seat's vehicle is the humvee, its gun the shielded one.
TEST_F(VehicleViewTest, TheRidesThePlayerStateNamesAreTheHelicopterAndTheHumveeWithTheirGuns) {
    auto& heli = Empty("Helicopter", nullptr, {0, 14, 14});
    Box("Body", &heli);
    Box("Rotor", &heli, {0, 1.4f, 0});
    auto& mount = Empty("Mount", &heli, {1.4f, -0.3f, 0.8f});
    auto& doorGun = Empty("DoorGun", &mount);
    doorGun.AddComponent<MountedGunAim>();
    Box("Barrel", &doorGun, {0, 0, 0.6f});

    auto& humvee = Empty("Humvee", nullptr, {4, 0, 8});
    Box("Cab", &humvee, {0, 2, -0.3f});
    auto& seat = Empty("Seat", &humvee, {0, 1.2f, -1});
    auto& emptySlot = Empty("HeliSlot", &humvee);
    auto& ring = Empty("GunRing", &humvee, {0, 3.3f, 0.4f});
    auto& humveeGun = Empty("Gun", &ring);
    humveeGun.AddComponent<MountedGunAim>();
    Box("Barrel", &humveeGun, {0, 0, 0.6f});

    auto& player = Empty("Player", nullptr);
    auto& state = player.AddComponent<PlayerState>();
    state.HeliGunParent.push_back(&heli.transform);
    state.HeliGunParent.push_back(&emptySlot.transform);
    state.HumveeParent.push_back(&seat.transform);
    // The player comes last here: the shield must not hang on the player state being met first.

    animator.BeginFrame(1.0);
    EXPECT_TRUE(Drawn().empty());
    EXPECT_EQ(PiecesOf(heli, FindModel("heli", 0)).size(), FindModel("heli", 0)->pieces.size());
    EXPECT_EQ(PiecesOf(humvee, FindModel("humvee", 0)).size(), FindModel("humvee", 0)->pieces.size());
    EXPECT_TRUE(PiecesOf(emptySlot, FindModel("heli", 0)).empty());
    EXPECT_EQ(PiecesOf(doorGun, FindModel("mountedgun", 0)).size(),
              FindModel("mountedgun", 0)->pieces.size());
    EXPECT_EQ(PiecesOf(humveeGun, FindModel("mountedgun", 1)).size(),
              FindModel("mountedgun", 1)->pieces.size());

    // The mounted gun rides on the game's gun object wherever the gunner turns it.
    doorGun.transform.SetLocalEulerAngles({-20, 35, 0});
    Drawn();
    const auto gunPieces = PiecesOf(doorGun, FindModel("mountedgun", 0));
    ASSERT_FALSE(gunPieces.empty());
    const Vector3 muzzle = Point(gunPieces.front()->model, FindModel("mountedgun", 0)->muzzle);
    EXPECT_LT(glm::length(muzzle - doorGun.transform.TransformPoint({0, 0.03f, 1.35f})), 1e-3f);

    auto rotor = [&] {
        for (const auto* d : PiecesOf(heli, FindModel("heli", 0)))
            if (d->piece->joint == Joint::Rotor) return d->model;
        return glm::mat4(0.0f);
    };
    const glm::mat4 before = rotor();
    animator.BeginFrame(1.1);
    Drawn();
    EXPECT_NE(rotor(), before);

    // Off in the hierarchy (the heli before it flies in): its boxes are off too, and no model shows.
    heli.SetActive(false);
    Drawn();
    EXPECT_TRUE(PiecesOf(heli, FindModel("heli", 0)).empty());
}

// A tank's shot shows as a blast at its muzzle; a destroyed enemy tank blows up once, then burns and
// smokes for as long as it stands there, in place of the game's fire ball.
TEST_F(VehicleViewTest, TankShotsBlastFromTheMuzzleAndWrecksBurn) {
    auto& tank = Empty("PlayerTank", nullptr);
    auto& muzzle = Empty("Muzzle", &tank, {0, 2, 4.7f});
    auto& guns = tank.AddComponent<kits::tank::TankGunController>();
    guns.muzzle = &muzzle.transform;
    auto& mover = Empty("Tank1", nullptr, {30, 0, 0});
    auto& upper = Empty("Turret", &mover, {0, 1.2f, 0});
    auto& fireBall = Box("Explosion", &mover, {0, 2, 0});
    auto& ai = upper.AddComponent<TankAI>();
    ai.Explode = &fireBall;
    ai.Health = 1;

    frontend::Effects effects;
    std::vector<frontend::Quad> quads;
    auto near = [&](Vector3 at, float within, frontend::QuadShape shape) {
        effects.Quads(quads);
        return std::count_if(quads.begin(), quads.end(), [&](const frontend::Quad& q) {
            return q.shape == shape && glm::length(q.center - at) < within;
        });
    };
    double t = 1;
    auto step = [&] {
        frontend::CollectModels(animator, nullptr, frame);
        effects.Watch(t, nullptr, frame);
        t += 1.0 / 60;
    };
    step();
    EXPECT_EQ(near(muzzle.transform.Position(), 2, frontend::QuadShape::Flash), 0);
    guns.shotsFired = 1;
    step();
    EXPECT_EQ(near(muzzle.transform.Position(), 2, frontend::QuadShape::Flash), 1) << "one blast per shot";
    step();
    EXPECT_EQ(near(muzzle.transform.Position(), 2, frontend::QuadShape::Flash), 1) << "and no second one";

    EXPECT_EQ(near(upper.transform.Position(), 4, frontend::QuadShape::Smoke), 0);
    ai.Health = 0; // IsAlive is already false: the killing hit clears it
    step();
    EXPECT_EQ(near(upper.transform.Position(), 3, frontend::QuadShape::Flash), 1) << "the wreck blows up";
    for (int k = 0; k < 120; ++k)
        step();
    EXPECT_EQ(near(upper.transform.Position(), 3, frontend::QuadShape::Flash), 0) << "once";
    EXPECT_GE(near(upper.transform.Position(), 12, frontend::QuadShape::Smoke), 5) << "then smokes";
    EXPECT_NE(std::find(frame.covered.begin(), frame.covered.end(), &fireBall), frame.covered.end());
}

// The drawn ground must be as flat as its box collider wherever the game may drive or walk (to the
// collider's edges): hills drawn there bury the tanks the physics holds on the flat top. Beyond the edges
// it rises to the horizon.
TEST(GroundModel, FlatOverItsColliderHillsBeyond) {
    for (int variant : {0, 1}) {
        const frontend::Model* ground = FindModel("terrain", variant);
        ASSERT_NE(ground, nullptr);
        float inside = 0, outside = 0;
        for (const auto& piece : ground->pieces)
            for (const auto& v : piece.vertices) {
                const float r = std::max(std::fabs(v.position.x), std::fabs(v.position.z));
                if (r <= 0.5f + 1e-4f) inside = std::max(inside, std::fabs(v.position.y - 0.5f));
                else outside = std::max(outside, v.position.y - 0.5f);
            }
        EXPECT_LT(inside, 1e-4f) << "variant " << variant;
        EXPECT_GT(outside, 3.0f) << "variant " << variant;
    }
}

} // namespace
