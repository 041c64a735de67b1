// Player modes (on foot, heli gun, humvee gunner), the location entries that carry the player across
// them, and the control sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/flow/keys.h"
#include "game/framework/framework_types.h"
#include "game/mission/map_manager.h"
#include "game/mission/mission_types.h"
#include "game/player/infantry_status.h"
#include "game/player/mounted_gun_aim.h"
#include "game/player/player_state.h"
#include "game/player/player_types.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/engine_types.h"
#include "platform/engine/log/log.h"
#include "platform/engine/physics/physics_world.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/lighting.h"
#include "platform/engine/settings/settings.h"
#include "platform/engine/ui/graphics.h"
#include "platform/kits/fps/fps_kit_types.h"
#include "platform/kits/fps/hooks.h"
#include "platform/kits/fps/movement.h"
#include "platform/kits/fps/player.h"
#include "platform/kits/fps/weapons.h"
#include "platform/kits/minimap/minimap.h"
#include "platform/kits/touch/touch_controls.h"

namespace {

constexpr double kFrame = 0.02;

/// As a scene event runs an operation: a script error is one line in the log.
template <class F> void Contained(const engine::EngineObject& where, const char* operation, F&& f) {
    // The error stops here and is logged, so a test can go on and look at how far the operation
    // got before it failed.
    engine::Engine::Contain(&where, operation, std::forward<F>(f));
}

// The rig carries one gun: the weapon set starts on it.
class FirstGun final : public kits::fps::StoredGuns {
public:
    // Build puts one weapon into weaponOrder, so 0 is the one valid index, whatever the argument.
    int SelectedGun(int) const override { return 0; }
    bool HasSilencer(int) const override { return false; }
};

// Items 5 and 6 of the on-foot set belong to the combat subsystem; PlayerState finds them by name.
class AutoAimStandIn : public engine::Behaviour {};
// An empty behaviour is enough here, as the tests look only at its Enabled flag.
class CrosshairStandIn : public engine::Behaviour {};

// A whole scene for the player's modes: Build makes the rig and the vehicles, a test calls a
// transition on PlayerState, and OnFootSet shows which on-foot parts are on. Build appends to
// items and never clears it, so it can be called once per test.
class ModesWorld : public ::testing::Test {
public:
    ModesWorld() {
        engine::RegisterEngineTypes();
        kits::fps::RegisterFpsKitTypes();
        kits::minimap::RegisterMinimapTypes();
        Kv::RegisterFrameworkTypes();
        RegisterMissionTypes();
        RegisterPlayerTypes();
        auto& registry = engine::TypeRegistry::Get();
        // The type registry outlives the fixture, which is built anew for each test. The check
        // keeps the two names from being registered a second time.
        if (!registry.Find("AutoAimOnTarget")) {
            registry.Register<AutoAimStandIn, engine::Behaviour>("AutoAimOnTarget");
            registry.Register<CrosshairStandIn, engine::Behaviour>("ColorCrosshairByTarget");
        }
        // The hook is global and gets a pointer to a member of this fixture. The destructor has to
        // take it back, or the next user of the hook would reach a dead object.
        kits::fps::FpsHooks::SetStoredGuns(&firstGun);
    }
    ~ModesWorld() override { kits::fps::FpsHooks::SetStoredGuns(nullptr); }

    /// The rig, a heli rig per slot, a humvee with one seat and gun, the map and the minimap, the status.
    void Build(int levelSelected, int heliSlots = 2, bool withAutoAim = true) {
        // Written before the rig wakes, because PlayerState turns the selected level into its
        // vehicle slots at that point.
        engine::Settings::SetInt(keys::LevelSelected, levelSelected);
        rig = &engine.CreateObject("Rig");
        // The rig sleeps while it is being put together, so no component wakes before the others
        // it looks for are in place.
        rig->SetActive(false);
        player = &Child("Player", *rig);
        player->transform.SetPosition({0, 1, 0});
        body = &player->AddComponent<engine::Rigidbody>();
        player->AddComponent<engine::CapsuleCollider>();
        kitPlayer = &player->AddComponent<kits::fps::FPSPlayer>();
        // The order of the pushes is the order of the digits in OnFootSet. Ten items make
        // "1111111111"; without the auto-aim item there are only nine.
        items.push_back(kitPlayer);
        walker = &player->AddComponent<kits::fps::FPSRigidBodyWalker>();
        items.push_back(walker);
        if (withAutoAim) items.push_back(&player->AddComponent<AutoAimStandIn>());
        items.push_back(&player->AddComponent<CrosshairStandIn>());
        camera = &Child("Camera", *player);
        camera->transform.SetLocalPosition({0, 0.7f, 0});
        items.push_back(&camera->AddComponent<engine::Camera>());
        items.push_back(&camera->AddComponent<engine::AudioListener>());
        items.push_back(&camera->AddComponent<engine::FlareLayer>());
        // The mouse look is kept out of items, so OnFootSet says nothing about whether it is on.
        look = &camera->AddComponent<kits::fps::SmoothMouseLook>();
        items.push_back(&camera->AddComponent<kits::fps::Ironsights>());
        items.push_back(&camera->AddComponent<kits::fps::DragRigidbody>());
        auto& weapons = Child("Weapons", *camera);
        auto& rifle = Child("Rifle", weapons);
        rifle.AddComponent<engine::AudioSource>();
        weapons.AddComponent<kits::fps::PlayerWeapons>().weaponOrder.push_back(
            &rifle.AddComponent<kits::fps::WeaponBehavior>());
        items.push_back(&weapons.AddComponent<kits::fps::WeaponPivot>());

        state = &rig->AddComponent<PlayerState>();
        state->InfantryCamera = camera;
        auto& cutScene = engine.CreateObject("GoToCity");
        director = &cutScene.AddComponent<engine::PlayableDirector>();
        // Left stopped, so finding it playing later proves that the transition started it. Its 30
        // s are far longer than the test, so it cannot have run out by then.
        director->playOnAwake = false;
        director->duration = 30;
        state->GoToCity = director;
        for (int i = 0; i < heliSlots; ++i) {
            auto& heli = engine.CreateObject("Heli" + std::to_string(i));
            // Each slot has its own place, 50 m apart in x and 40 m up, so a distance measured
            // from the wrong slot would differ.
            heli.transform.SetPosition({50.0f * (i + 1), 40, 0});
            heli.SetActive(false);
            state->HeliGunParent.push_back(&heli.transform);
        }
        humvee = &engine.CreateObject("Humvee");
        humvee->transform.SetPosition({-20, 0, 0});
        auto& seat = Child("Seat", *humvee);
        seat.transform.SetLocalPosition({0, 2, 0});
        // There is one seat and one gun, so only levels whose humvee slot is 0 can use the humvee
        // in this scene.
        state->HumveeParent.push_back(&seat.transform);
        humveeGun = &Child("Gun", *humvee);
        humveeGun->SetActive(false);
        state->HumveeGun.push_back(humveeGun);

        auto& mapObject = engine.CreateObject("Map");
        map = &mapObject.AddComponent<MapManager>();
        map->MarkerParent = &engine.CreateObject("Markers");
        auto& target = Child("cp", mapObject);
        // About 300 m from the player with a completion distance of 1, so no test arrives by
        // accident and the distance text keeps being written.
        target.transform.SetPosition({0, 0, 300});
        map->WayPoints.push_back(&target.transform);
        map->CheckPoints.push_back({});
        map->CheckPoints[0].CompletionDistance = 1;
        map->_player = &player->transform;
        auto& distance = engine.CreateObject("Distance");
        map->_DistanceShow = &distance.AddComponent<engine::Text>();
        minimap = &engine.CreateObject("Minimap").AddComponent<kits::minimap::MinimapController>();
        minimap->player = &player->transform;

        auto& statusObject = engine.CreateObject("Status");
        status = &statusObject.AddComponent<Infantry_Status>();
        status->m_player = kitPlayer;
        status->m_mouseLook = look;
        // The values grow with the index so that the entries can be told apart: entry 2 is at (20,
        // 1, 5) with a view of 60 and -10.
        for (int i = 0; i < 4; ++i) {
            Infantry_Status::PlayerData entry;
            entry.position = {10.0f * i, 1, 5};
            entry.rotation = engine::Euler(0, 30.0f * i, 0);
            entry.mouseLookX = 30.0f * i;
            entry.mouseLookY = -5.0f * i;
            status->Locations.push_back(entry);
        }
        // Waking the rig and running two frames lets the start callbacks finish before a test
        // switches modes.
        rig->SetActive(true);
        engine.StepFrames(2, kFrame);
    }
    engine::GameObject& Child(const std::string& name, engine::GameObject& parent) {
        auto& g = engine.CreateObject(name);
        // The child keeps its local position and so starts at the parent's origin, not at the
        // world's.
        g.transform.SetParent(&parent.transform, false);
        return g;
    }
    /// "1111111111 1": the on-foot items' enabled flags in their order, then gravity.
    std::string OnFootSet() const {
        std::string out;
        for (engine::Behaviour* item : items) out += item->Enabled() ? '1' : '0';
        return out + (body->useGravity ? " 1" : " 0");
    }
    void BackOnTheGround(bool fromHumvee);
    std::string Distance() const { return map->_DistanceShow->text; }

    // Declared first and so destroyed last: the engine and its weapons are gone before the object
    // the hook refers to.
    FirstGun firstGun;
    engine::LogCapture log;
    engine::Engine engine;
    engine::PhysicsWorld physics{engine};
    engine::ScopedSettings settings;
    engine::GameObject *rig = nullptr, *player = nullptr, *camera = nullptr, *humvee = nullptr,
                       *humveeGun = nullptr;
    engine::Rigidbody* body = nullptr;
    kits::fps::FPSPlayer* kitPlayer = nullptr;
    kits::fps::FPSRigidBodyWalker* walker = nullptr;
    kits::fps::SmoothMouseLook* look = nullptr;
    std::vector<engine::Behaviour*> items;
    PlayerState* state = nullptr;
    engine::PlayableDirector* director = nullptr;
    MapManager* map = nullptr;
    kits::minimap::MinimapController* minimap = nullptr;
    Infantry_Status* status = nullptr;
};

// Levels 4 and 9 are mapped to slots 0 and 1. The other cases keep their number as the heli slot,
// and the humvee slot differs from it only for 6, where it is 0.
TEST_F(ModesWorld, TheLevelGivesTheVehicleSlots) {
    struct Case {
        int levelSelected, heli, humvee;
    };
    for (const Case c : {Case{4, 0, 0}, Case{9, 1, 1}, Case{6, 6, 0}, Case{2, 2, 2}, Case{0, 0, 0}}) {
        engine::Settings::SetInt(keys::LevelSelected, c.levelSelected);
        auto& g = engine.CreateObject("Probe");
        auto& probe = g.AddComponent<PlayerState>();
        // Read right after the component is added, with no frame in between, so the slots must be
        // known as soon as it wakes.
        EXPECT_EQ(probe.CurrentLevel, c.heli) << "LevelSelected " << c.levelSelected;
        EXPECT_EQ(probe.HumveeSlot(), c.humvee) << "LevelSelected " << c.levelSelected;
        engine::Destroy(g);
    }
}

TEST_F(ModesWorld, TheHeliGunTakesTheMapAndMinimapAndSwitchesTheOnFootSetOff) {
    Build(9);
    EXPECT_EQ(OnFootSet(), "1111111111 1");
    // Set explicitly, so that a transition that touched the flag would show up below.
    body->isKinematic = false;
    state->TransitionToHeliGun();
    // The map rewrites its distance text during this frame. From (100, 40, 0) to (0, 0, 300) is
    // the root of 101600, about 318.7, which is cut to 318.
    engine.StepFrames(1, kFrame);
    EXPECT_EQ(OnFootSet(), "0000000000 0");
    EXPECT_FALSE(body->isKinematic) << "the heli gun leaves the kinematic flag alone";
    EXPECT_TRUE(state->HeliGunParent[1]->gameObject.ActiveSelf());
    EXPECT_FALSE(state->HeliGunParent[0]->gameObject.ActiveSelf());
    EXPECT_EQ(director->State(), engine::PlayState::Playing);
    EXPECT_EQ(minimap->player.Get(), state->HeliGunParent[1].Get());
    // Slot 1 hangs at (100, 40, 0); the checkpoint is at (0, 0, 300).
    EXPECT_EQ(Distance(), "318m");
    EXPECT_EQ(log.Errors(), 0);
}

// The rig becomes a child of the seat, and its body must be kinematic and free of gravity;
// otherwise physics would pull the player away from the moving vehicle.
TEST_F(ModesWorld, TheHumveeCarriesTheRigOnAKinematicBody) {
    Build(6);
    state->TransitionToHumvee();
    EXPECT_TRUE(humveeGun->ActiveSelf());
    EXPECT_EQ(rig->transform.Parent(), state->HumveeParent[0].Get());
    EXPECT_TRUE(body->isKinematic);
    EXPECT_FALSE(body->useGravity);
    EXPECT_EQ(OnFootSet(), "0000000000 0");
    const engine::Vector3 before = player->transform.Position();
    humvee->transform.SetPosition(humvee->transform.Position() + engine::Vector3{0, 0, 25});
    // Half a second is 25 frames, long enough for a falling or lagging body to miss the tolerance
    // of 1 mm.
    engine.StepSeconds(0.5, kFrame);
    EXPECT_NEAR(engine::Distance(player->transform.Position(), before + engine::Vector3{0, 0, 25}), 0, 1e-3);
    EXPECT_EQ(minimap->player.Get(), &player->transform) << "the map and minimap keep the rig";
    EXPECT_EQ(log.Errors(), 0);
}

// Shared by the two tests below: it rides in either vehicle, returns at location entry 2 and
// expects the on-foot state to be complete again. Seven heli slots are built because level index 6
// needs slots 0 to 6.
void ModesWorld::BackOnTheGround(bool fromHumvee) {
    // Level index 6 also deactivates heli slot 6 on the way back, so that scene has an entry there.
    Build(fromHumvee ? 6 : 4, 7);
    if (fromHumvee)
        state->TransitionToHumvee();
    else
        state->TransitionToHeliGun();
    engine.StepSeconds(0.2, kFrame);
    // Set while riding, so that standing up can only be the work of the return.
    walker->crouched = true;
    state->TransitionToGround(2);
    engine.StepFrames(1, kFrame);
    EXPECT_EQ(OnFootSet(), "1111111111 1");
    EXPECT_FALSE(body->isKinematic);
    EXPECT_EQ(rig->transform.Parent(), nullptr);
    // The body is dynamic again and has already fallen a little during the frame, hence the wider
    // tolerance of 5 cm.
    EXPECT_NEAR(engine::Distance(player->transform.Position(), {20, 1, 5}), 0, 0.05f);
    EXPECT_NEAR(look->rotationX, 60, 1e-4);
    EXPECT_NEAR(look->rotationY, -10, 1e-4);
    EXPECT_FALSE(walker->crouched) << "the player arrives standing";
    // The transition makes its entry the current one, unlike ApplyDataCustomIndex, which leaves
    // CurrentIndex alone.
    EXPECT_EQ(status->CurrentIndex, 2);
    EXPECT_EQ(minimap->player.Get(), &player->transform);
    EXPECT_EQ(map->_player.Get(), &player->transform);
    EXPECT_FALSE(state->HeliGunParent[state->CurrentLevel]->gameObject.ActiveSelf());
    if (fromHumvee) EXPECT_TRUE(humveeGun->ActiveSelf()) << "the humvee gun stays";
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(ModesWorld, BackOnTheGroundFromTheHeliGunAtALocationEntry) { BackOnTheGround(false); }
TEST_F(ModesWorld, BackOnTheGroundFromTheHumveeAtALocationEntry) { BackOnTheGround(true); }

// DisableState keeps the kinematic flag as it finds it, but EnableState clears it without
// restoring the earlier value. A body that has to stay kinematic must be set again after it.
TEST_F(ModesWorld, EnableStateAfterDisableLeavesAKinematicBodyDynamic) {
    Build(2, 3);
    body->isKinematic = true;
    state->DisableState();
    EXPECT_TRUE(body->isKinematic);
    state->EnableState(0);
    EXPECT_FALSE(body->isKinematic);
    EXPECT_EQ(OnFootSet(), "1111111111 1");
}

TEST_F(ModesWorld, MisconfiguredModesEndAtTheFailingStepWithOneLine) {
    // Level index 9 uses heli slot 1, which a scene with one rig lacks: nothing is switched.
    Build(9, 1);
    // Slot 1 is looked up before anything is switched, so the failed call leaves the on-foot set
    // and the minimap untouched.
    Contained(*state, "TransitionToHeliGun", [&] { state->TransitionToHeliGun(); });
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_EQ(OnFootSet(), "1111111111 1");
    EXPECT_EQ(minimap->player.Get(), &player->transform);

    // Back on the ground in that level: everything but the final deactivation happens.
    log.Clear();
    // Turned off first, so the full set seen afterwards shows that the return did its work before
    // it failed at the missing heli slot.
    state->DisableInfantryMovement();
    Contained(*state, "TransitionToGround", [&] { state->TransitionToGround(1); });
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_EQ(OnFootSet(), "1111111111 1");
    EXPECT_EQ(status->CurrentIndex, 1);
}

// The on-foot items are switched in a fixed order, and a missing one stops the switch there. What
// was already turned off is not turned on again.
TEST_F(ModesWorld, AMissingAutoAimEndsTheSwitchAtItsItem) {
    // Level index 4 uses heli slot 0, which exists here, so the missing auto-aim is the only cause
    // of the failure.
    Build(4, 1, false);
    Contained(*state, "TransitionToHeliGun", [&] { state->TransitionToHeliGun(); });
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_TRUE(log.Contains("AutoAimOnTarget"));
    // Player, aiming, movement and dragging went off; from the crosshair colouring on all stay as they were.
    EXPECT_FALSE(kitPlayer->Enabled());
    EXPECT_FALSE(camera->GetComponent<kits::fps::Ironsights>()->Enabled());
    EXPECT_FALSE(walker->Enabled());
    EXPECT_FALSE(camera->GetComponent<kits::fps::DragRigidbody>()->Enabled());
    EXPECT_TRUE(player->GetComponent<CrosshairStandIn>()->Enabled());
    EXPECT_TRUE(body->useGravity);
    EXPECT_TRUE(camera->GetComponent<engine::Camera>()->Enabled());
    // The heli rig is woken only after the whole on-foot set has been switched off, so it is never
    // reached.
    EXPECT_FALSE(state->HeliGunParent[0]->gameObject.ActiveSelf());
}

TEST_F(ModesWorld, ARecordedEntryBringsThePlayerBackStandingWithItsViewButNotItsHealth) {
    Build(2);
    player->transform.SetPosition({3, 1, -4});
    look->rotationX = 45;
    look->rotationY = 12;
    kitPlayer->hitPoints = 80;
    // RecordData writes into the entry that CurrentIndex names, so it replaces the values Build
    // gave entry 1.
    status->CurrentIndex = 1;
    status->RecordData();
    // The health is stored with the entry, but applying the entry does not write it back: the
    // player still has 35 afterwards, not 80.
    EXPECT_FLOAT_EQ(status->Locations[1].hitPoints, 80);

    player->transform.SetPosition({30, 1, 30});
    look->rotationX = -90;
    look->rotationY = -30;
    walker->crouched = true;
    kitPlayer->hitPoints = 35;
    status->ApplyData();
    // Repeated because the first call adds a PlayerCharacter to the camera to move the player. The
    // second has to find and reuse it.
    status->ApplyData();
    EXPECT_NEAR(engine::Distance(player->transform.Position(), {3, 1, -4}), 0, 1e-4);
    EXPECT_FLOAT_EQ(look->rotationX, 45);
    EXPECT_FLOAT_EQ(look->rotationY, 12);
    EXPECT_FALSE(walker->crouched);
    EXPECT_FLOAT_EQ(kitPlayer->hitPoints, 35);
    int movers = 0;
    for (const auto& c : camera->Components())
        if (dynamic_cast<kits::fps::PlayerCharacter*>(c.get())) ++movers;
    EXPECT_EQ(movers, 1) << "a second apply adds no second mover";
    // The mover serves only for the moment of the move; left on, it would stay active next to the
    // walker.
    EXPECT_FALSE(camera->GetComponent<kits::fps::PlayerCharacter>()->Enabled());

    // Takes entry 3, at (30, 1, 5), for this one call, so a later ApplyData still uses entry 1.
    status->ApplyDataCustomIndex(3);
    EXPECT_NEAR(engine::Distance(player->transform.Position(), {30, 1, 5}), 0, 1e-4);
    EXPECT_EQ(status->CurrentIndex, 1);

    // There are four entries, so index 7 is out of range and the call ends in an error.
    Contained(*status, "ApplyDataCustomIndex", [&] { status->ApplyDataCustomIndex(7); });
    EXPECT_EQ(log.Errors(), 1);
}

// Holds the control sets and the map's canvas group, with the button lists empty. Each test adds
// the buttons it needs, so the behaviour of empty lists can be checked too.
class ControlSetsWorld : public ::testing::Test {
public:
    ControlSetsWorld() {
        engine::RegisterEngineTypes();
        Kv::RegisterFrameworkTypes();
        RegisterPlayerTypes();
        auto& ui = engine.CreateObject("UI");
        sets = &ui.AddComponent<UI_Transitions>();
        map = &engine.CreateObject("Map").AddComponent<engine::CanvasGroup>();
        sets->Map = map;
    }
    // The list gets a reference to the button and does not own it, so destroying the button leaves
    // a dead entry in the list.
    engine::GameObject& Button(const char* name, engine::List<engine::Ref<engine::GameObject>>& into) {
        auto& g = engine.CreateObject(name);
        into.push_back(&g);
        return g;
    }
    engine::LogCapture log;
    engine::Engine engine;
    UI_Transitions* sets = nullptr;
    engine::CanvasGroup* map = nullptr;
};

TEST_F(ControlSetsWorld, TheHumveeSetHidesTheMapWithoutTakingItsTouches) {
    auto& fire = Button("Fire", sets->HumveeShootButtons);
    fire.SetActive(false);
    // Both flags are set beforehand, so that a switch that cleared them would be noticed. Only
    // alpha may change: the map is unseen but still takes touches.
    map->interactable = true;
    map->blocksRaycasts = true;
    sets->EnableEW();
    EXPECT_TRUE(fire.ActiveSelf());
    EXPECT_EQ(map->alpha, 0);
    EXPECT_TRUE(map->interactable);
    EXPECT_TRUE(map->blocksRaycasts);
    sets->DisableEW();
    EXPECT_FALSE(fire.ActiveSelf());
    EXPECT_EQ(map->alpha, 1);
}

TEST_F(ControlSetsWorld, TheOnFootSetAndTheMap) {
    sets->DisableInfantry();
    EXPECT_EQ(map->alpha, 0) << "empty sets only hide the map";
    auto& jump = Button("Jump", sets->InfantryButtons);
    auto& ammo = Button("Ammo", sets->WeaponUI);
    sets->DisableInfantry();
    EXPECT_FALSE(jump.ActiveSelf());
    EXPECT_FALSE(ammo.ActiveSelf());
    sets->EnableInfantry();
    EXPECT_TRUE(jump.ActiveSelf());
    EXPECT_TRUE(ammo.ActiveSelf());
    EXPECT_EQ(map->alpha, 1);

    // A gone button ends the switch there, with the map left as it was.
    engine::Destroy(jump);
    // The dead entry is in InfantryButtons, yet the ammo display is off afterwards. So WeaponUI is
    // switched first, then the buttons, and the map last, which is why its alpha is still 1.
    Contained(*sets, "DisableInfantry", [&] { sets->DisableInfantry(); });
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_FALSE(ammo.ActiveSelf());
    EXPECT_EQ(map->alpha, 1);
}

// The gun sits under a heli turned by 90 degrees, so yaw and pitch must be counted from the mount
// and not from the world.
TEST(MountedGun, TheLookAxesTurnItWithinItsArcsAboutItsMount) {
    engine::RegisterEngineTypes();
    Kv::RegisterFrameworkTypes();
    RegisterPlayerTypes();
    engine::Engine engine;
    kits::touch::TouchControls touch{engine};
    auto& heli = engine.CreateObject("Heli");
    heli.transform.SetRotation(engine::Euler(0, 90, 0));
    auto& gunObject = engine.CreateObject("DoorGun");
    gunObject.transform.SetParent(&heli.transform, false);
    auto& gun = gunObject.AddComponent<MountedGunAim>();
    gun.minYaw = -45;
    gun.maxYaw = 45;
    gun.minPitch = -60;
    gun.maxPitch = 10;
    struct Case {
        float x, y, frames, yaw, pitch;
    };
    // Frames of steady look input, then where the gun points (relative to its mount).
    for (const Case c : {Case{5, -2, 4, 20, -8}, Case{5, 0, 10, 45, -8}, Case{-10, -10, 10, -45, -60},
                         Case{0, 30, 3, -45, 10}}) {
        // Each case goes on from where the last one stopped, and here one unit of input turns the
        // gun one degree per frame. Yaw runs 20, then 70 held at 45, then -55 held at -45. Pitch
        // runs -8, stays there, then -108 held at -60, then 30 held at 10.
        touch.WriteAxis("Mouse X", c.x);
        touch.WriteAxis("Mouse Y", c.y);
        for (int i = 0; i < c.frames; ++i) engine.Step(1.0 / 60);
        EXPECT_NEAR(gun.yaw, c.yaw, 1e-3);
        EXPECT_NEAR(gun.pitch, c.pitch, 1e-3);
    }
    // The mount turned the heli's way: yaw -45, pitched up 10, it looks north-east and a little up.
    const engine::Vector3 forward = gunObject.transform.Forward();
    // The heli's 90 and the gun's -45 add up to a heading of 45 degrees, so x and z are equal at
    // about 0.696. If the mount's turn were left out, x would be negative.
    EXPECT_NEAR(forward.x, std::cos(10 * engine::Deg2Rad) * std::sin(45 * engine::Deg2Rad), 1e-3);
    EXPECT_NEAR(forward.z, std::cos(10 * engine::Deg2Rad) * std::cos(45 * engine::Deg2Rad), 1e-3);
    // Fixes the sign of pitch: a positive value raises the muzzle.
    EXPECT_GT(forward.y, 0);
}

} // namespace
