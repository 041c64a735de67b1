/*
 * Walks MapManager through a small level built in code: a row of checkpoints, their minimap
 * markers, a connector line and two texts. Build makes the level with the map asleep, Begin wakes
 * it, and StandAt and Away move the player and run one frame so that the map can react. The tests
 * then read back CurrentPath, the marker colours, the far end of the line and the texts. The
 * object pointers, the list of actions run and the completion count are fixture state that Build
 * renews, so checkpoint settings are changed between Build and Begin.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/flow/keys.h"
#include "game/framework/framework_types.h"
#include "game/mission/map_manager.h"
#include "game/mission/mission_types.h"
#include "platform/engine/assets/asset_registry.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/engine_types.h"
#include "platform/engine/log/log.h"
#include "platform/engine/physics/physics_world.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/render/renderers.h"
#include "platform/engine/settings/settings.h"
#include "platform/kits/lines/ui_line_connector.h"
#include "platform/kits/save/player_save_record.h"
#include "platform/kits/typewriter/type_text.h"
#include "platform/kits/typewriter/typewriter_types.h"

namespace {

using Strings = std::vector<std::string>;
// Checkpoint i stands at x = 100 * (i + 1), so the player's start at the origin is 100 m short of
// checkpoint 0. The gap is far wider than the completion distance of 3, so no position lies within
// reach of two checkpoints.
constexpr float kSpacing = 100;

/// A chain of checkpoints 100 m apart along x, with markers, a minimap, a connector and texts.
class MapWorld : public ::testing::Test {
public:
    // The clip is made once here and not in Build, because Build clears away the game objects
    // while the clip belongs to the asset registry and is reused.
    MapWorld() {
        engine::RegisterEngineTypes();
        engine::RegisterTypewriterTypes();
        kits::lines::RegisterLineTypes();
        kits::save::RegisterSaveTypes();
        Kv::RegisterFrameworkTypes();
        RegisterMissionTypes();
        clip = assets.Create<engine::AudioClip>("Beep");
        clip->length = 0.2f;
    }

    // An empty name list means the default names "1" to "n". Marker names count from one while
    // checkpoint indexes count from zero, so checkpoint 0 belongs to marker "1".
    void Build(int checkpoints, std::vector<std::string> markerNames = {}) {
        if (markerNames.empty())
            for (int i = 1; i <= checkpoints; ++i) markerNames.push_back(std::to_string(i));
        // A fresh level each time: the last one's objects go first.
        std::vector<engine::GameObject*> roots;
        // The parentless objects are gathered first and destroyed afterwards, so the walk over the
        // engine's objects is finished before that set changes.
        engine.ForEachObject([&](engine::GameObject& g) {
            if (!g.transform.Parent()) roots.push_back(&g);
        });
        for (auto* g : roots) engine::Destroy(*g);
        // One frame passes before anything new is created. Text and FindByName look objects up by
        // name, so an old "Objective" still alive could answer for the new one.
        engine.StepFrames(1, 0.05);
        // Tests that build several levels in a loop expect these to start from nothing for each
        // level.
        actions.clear();
        completions = 0;
        player = &engine.CreateObject("Player");
        player->SetTag("Player");
        record = &player->AddComponent<kits::save::PlayerSaveRecord>();

        auto& markers = engine.CreateObject("Markers");
        // PlayerIcon and HealthBar sit beside the markers on purpose: their names are longer than
        // two characters, so the map must not count them as targets.
        icon = &Ui("PlayerIcon", markers);
        Ui("HealthBar", markers);
        for (const auto& n : markerNames) Ui(n, markers);

        auto& line = engine.CreateObject("Line");
        line.AddComponent<engine::LineRenderer>();
        connector = &line.AddComponent<kits::lines::UILineConnector>();
        // The first end is the player's icon. The second stays empty until the map points it at
        // the current target's marker, and LineEnd reads that second entry.
        connector->transforms = {icon->GetComponent<engine::RectTransform>(), {}};

        auto& objective = engine.CreateObject("Objective");
        objective.AddComponent<engine::Text>();
        // Without a delay per character the whole objective is there after a frame or two, so the
        // tests can compare the full text at once.
        objective.AddComponent<engine::TypeText>().delayPerCharacter = 0;
        auto& distance = engine.CreateObject("Distance");
        distance.AddComponent<engine::Text>();
        auto& sound = engine.CreateObject("Sound");
        sound.AddComponent<engine::AudioSource>();

        mapObject = &engine.CreateObject("Map");
        mapObject->SetActive(false); // filled first, woken after
        map = &mapObject->AddComponent<MapManager>();
        map->MarkerParent = &markers;
        map->_player = &player->transform;
        map->_DistanceShow = distance.GetComponent<engine::Text>();
        map->Objective = objective.GetComponent<engine::Text>();
        map->audioSource = sound.GetComponent<engine::AudioSource>();
        map->NormalColor = engine::Color::Green;
        map->HighlightedColor = engine::Color::Yellow;
        for (int i = 0; i < checkpoints; ++i) {
            auto& cp = engine.CreateObject("cp");
            cp.transform.SetParent(&mapObject->transform);
            cp.transform.SetPosition({kSpacing * (i + 1), 0, 0});
            auto& marker = engine.CreateObject("Visible");
            marker.transform.SetParent(&cp.transform);
            // Only the first marker starts visible. Each later one that shows up in Markers was
            // therefore switched on by the map.
            marker.SetActive(i == 0);
            for (const char* sprite : {"Marker", "Circle"}) {
                auto& s = engine.CreateObject(sprite);
                s.transform.SetParent(&marker.transform);
                s.AddComponent<engine::Image>();
            }
            map->CheckPoints.push_back({});
        }
        // Pairs the records with the way point children. The records are filled in only after
        // this, because rebuilding may change the list they live in.
        map->RebuildWaypoints();
        for (int i = 0; i < checkpoints; ++i) {
            CheckpointData& c = map->CheckPoints[i];
            c.ObjectiveText = "Go to " + std::to_string(i);
            c.CompletionDistance = 3;
            c.WaitTime = 1;
        }
        // Actions are bound once the list is complete (a copied record drops code listeners).
        for (int i = 0; i < checkpoints; ++i)
            map->CheckPoints[i].Action.AddListener([this, i] { actions.push_back(i); });
        map->OnComplete.AddListener([this] { ++completions; });
    }
    engine::GameObject& Ui(const std::string& name, engine::GameObject& parent) {
        auto& g = engine.CreateObject(name);
        g.transform.SetParent(&parent.transform);
        g.AddComponent<engine::RectTransform>();
        return g;
    }
    /// Wakes the map and lets it collect its markers.
    void Begin() {
        mapObject->SetActive(true);
        engine.StepSeconds(0.5, 0.05);
    }
    // The offset shifts the player along x from the checkpoint: StandAt(0, -3) puts it at x = 97.
    // The single frame is what lets the map notice an arrival.
    void StandAt(int checkpoint, float offset = 0) {
        player->transform.SetPosition({kSpacing * (checkpoint + 1) + offset, 0, 0});
        engine.StepFrames(1, 0.05);
    }
    // From here checkpoint 0 is about 510 m away and the others are farther, so the frame that
    // follows cannot count as an arrival.
    void Away() {
        player->transform.SetPosition({0, 0, -500});
        engine.StepFrames(1, 0.05);
    }
    /// Which checkpoints show their marker object, and in which colour: "1:green 2:yellow".
    std::string Markers() {
        std::string out;
        for (int i = 0; i < map->WayPoints.Length(); ++i) {
            engine::Transform& marker = map->WayPoints[i]->GetChild(0);
            if (!marker.gameObject.ActiveSelf()) continue;
            engine::Color c = marker.Find("Marker")->gameObject.GetComponent<engine::Image>()->color;
            std::string colour = c == engine::Color::Green ? "green" : c == engine::Color::Yellow ? "yellow" : "white";
            out += (out.empty() ? "" : " ") + std::to_string(i) + ":" + colour;
        }
        return out;
    }
    std::string LineEnd() {
        const auto& end = connector->transforms[1];
        return end ? end->gameObject.Name() : "-";
    }
    std::string Text(const char* name) { return engine.FindByName(name)->GetComponent<engine::Text>()->text; }

    // Declared before the engine, so it is built first and destroyed last and covers the engine's
    // whole lifetime.
    engine::LogCapture log;
    engine::Engine engine;
    engine::ScopedSettings settings;
    engine::AssetRegistry assets;
    // These point into the current level without owning it. A second Build replaces the objects,
    // so a copy of a pointer taken before it must not be used afterwards.
    engine::GameObject *player = nullptr, *mapObject = nullptr, *icon = nullptr;
    MapManager* map = nullptr;
    kits::lines::UILineConnector* connector = nullptr;
    kits::save::PlayerSaveRecord* record = nullptr;
    engine::AudioClip* clip = nullptr;
    std::vector<int> actions;
    int completions = 0;
};

// The marker parent has five children here, yet only "1", "2" and "3" count as targets. HealthBar
// is scaled up to 5 while the player's icon keeps its size of 1.
TEST_F(MapWorld, StartShowsTheFirstCheckpoint) {
    Build(3);
    Begin();
    EXPECT_EQ(map->TotalPaths, 3);
    EXPECT_EQ(map->TargetMarkers.Length(), 3) << "names of at most two characters are markers";
    EXPECT_EQ(LineEnd(), "1");
    EXPECT_EQ(Text("Objective"), "Go to 0");
    EXPECT_EQ(map->_CurrentTarget.Get(), map->WayPoints[0].Get());
    EXPECT_EQ(engine.FindByName("HealthBar")->transform.LocalScale(), engine::Vector3(5, 5, 5));
    EXPECT_EQ(engine.FindByName("PlayerIcon")->transform.LocalScale(), engine::Vector3(1, 1, 1));
}

// The yellow preview marks the checkpoint after the current one, but not when that is the last of
// the chain. With five, standing at current 2 previews 3, while current 3 does not preview 4; with
// three, current 1 already has only the last one ahead, so no yellow appears.
TEST_F(MapWorld, ChainsOfThreeAndFiveFollowThePreviewRule) {
    struct Step {
        int current;
        std::string markers;
    };
    struct Case {
        int checkpoints;
        std::vector<Step> afterEachArrival;
    };
    const Case cases[] = {
        {3, {{1, "1:green"}, {2, "2:green"}}},
        {5, {{1, "1:green 2:yellow"}, {2, "2:green 3:yellow"}, {3, "3:green"}, {4, "4:green"}}},
    };
    for (const Case& c : cases) {
        Build(c.checkpoints);
        Begin();
        for (std::size_t i = 0; i < c.afterEachArrival.size(); ++i) {
            // Arriving at checkpoint i moves CurrentPath to i + 1. Away then leaves the radius, so
            // the checks see a settled map.
            StandAt(static_cast<int>(i));
            Away();
            EXPECT_EQ(map->CurrentPath, c.afterEachArrival[i].current) << c.checkpoints << " arrival " << i;
            EXPECT_EQ(Markers(), c.afterEachArrival[i].markers) << c.checkpoints << " arrival " << i;
            EXPECT_EQ(LineEnd(), std::to_string(map->CurrentPath + 1));
            EXPECT_EQ(Text("Objective"), "Go to " + std::to_string(map->CurrentPath));
        }
        EXPECT_EQ(completions, 0);
        // The last arrival is checked apart from the loop because no next target follows: the
        // marker, the connector and its line renderer all go off instead.
        StandAt(c.checkpoints - 1);
        EXPECT_EQ(completions, 1) << c.checkpoints;
        EXPECT_EQ(Markers(), "") << "the last marker goes with the completion";
        EXPECT_FALSE(connector->Enabled());
        EXPECT_FALSE(connector->GetComponent<engine::LineRenderer>()->Enabled());
    }
}

// Thirty frames are 1.5 s spent inside the last radius. The distance test runs while the player
// stands there, so Done is what must keep OnComplete from being raised again.
TEST_F(MapWorld, StandingInTheLastRadiusCompletesOnce) {
    Build(2);
    Begin();
    StandAt(0);
    StandAt(1);
    engine.StepFrames(30, 0.05);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(map->Done);
    EXPECT_EQ(Text("Distance"), "") << "the distance text stays empty once done";
}

// At 12.9 m the text reads "12m", cut and not rounded. Exactly 3 m is no arrival with a completion
// distance of 3, while 2.99 m is.
TEST_F(MapWorld, DistanceTextTruncatesAndArrivalIsStrictlyInside) {
    Build(3);
    Begin();
    struct Case {
        float offset;
        std::string text;
        int current;
    };
    // The order matters, since the last case moves the map on to checkpoint 1. Its text is still
    // "2m", measured to the checkpoint just reached; measured to the next one it would be "97m".
    const Case cases[] = {{12.9f, "12m", 0}, {-3.0f, "3m", 0}, {2.99f, "2m", 1}};
    for (const Case& c : cases) {
        StandAt(0, c.offset);
        EXPECT_EQ(Text("Distance"), c.text) << c.offset;
        EXPECT_EQ(map->CurrentPath, c.current) << c.offset;
    }
}

TEST_F(MapWorld, ArrivalPlaysTheClipAndRunsTheFollowingActionAfterTheWait) {
    Build(4);
    map->CheckPoints[0].Clip = clip;
    map->CheckPoints[0].WaitTime = 0;
    Begin();
    // Cleared after the start so that only the sound of the arrival is counted.
    engine::AudioLog::Clear();
    StandAt(0);
    Away();
    EXPECT_EQ(engine::AudioLog::Records().size(), 1u);
    engine.StepFrames(1, 0.05);
    // WaitTime 0 still runs after CurrentPath moved on: the following checkpoint's action.
    EXPECT_EQ(actions, (std::vector<int>{1}));

    StandAt(1); // WaitTime 1
    Away();
    // StandAt and Away used 0.1 s, so this ends 0.6 s after the arrival, short of the 1 s wait.
    // The next 0.6 s brings it to 1.2 s, and action 2 has run.
    engine.StepSeconds(0.5, 0.05);
    EXPECT_EQ(actions, (std::vector<int>{1}));
    engine.StepSeconds(0.6, 0.05);
    EXPECT_EQ(actions, (std::vector<int>{1, 2}));
}

// The volume hangs under checkpoint 3, but entering it only moves the chain one step, from 0 to 1.
// Which checkpoint a MapCollider belongs to makes no difference.
TEST_F(MapWorld, AnyMapColliderAdvancesOnlyTheCurrentCheckpoint) {
    Build(4);
    engine::PhysicsWorld world(engine);
    Begin();
    // A collider standing at the last checkpoint, entered first.
    auto& volume = engine.CreateObject("Volume");
    volume.AddComponent<engine::BoxCollider>().isTrigger = true;
    volume.AddComponent<MapCollider>();
    // Set before parenting, which keeps it as a local position, so the volume lies 50 m beside its
    // checkpoint. Being near a checkpoint therefore cannot explain the advance.
    volume.transform.SetPosition({0, 0, 50});
    volume.transform.SetParent(map->WayPoints[3].Get(), false);
    auto& body = player->AddComponent<engine::Rigidbody>();
    body.isKinematic = true;
    player->AddComponent<engine::SphereCollider>();
    player->transform.SetPosition(volume.transform.Position());
    engine.StepFrames(2, 0.05);
    EXPECT_EQ(map->CurrentPath, 1);
    EXPECT_EQ(Markers(), "1:green 2:yellow");

    // Something else entering changes nothing.
    auto& crate = engine.CreateObject("Crate");
    crate.AddComponent<engine::SphereCollider>();
    crate.AddComponent<engine::Rigidbody>().isKinematic = true;
    crate.transform.SetPosition(volume.transform.Position());
    engine.StepFrames(2, 0.05);
    EXPECT_EQ(map->CurrentPath, 1);
}

// The level must be selected before Build, because the record takes its save key from it: the
// selected index 5 gives the key of level 6.
TEST_F(MapWorld, ASavedGameResumesAtItsCheckpoint) {
    engine::Settings::SetInt(keys::LevelSelected, 5);
    Build(5);
    Begin();
    EXPECT_EQ(record->saveKey, keys::SavedGame(6));
    StandAt(0);
    StandAt(1);
    Away();
    player->transform.SetPosition({7, 0, 8});
    record->Save();
    // The key is spelled out here, so a change to the key's format that would lose stored games
    // fails this test.
    EXPECT_TRUE(engine::Settings::HasKey("6SavedGame"));

    // A new run of the level: the scene starts over, and a scene event restores the record.
    Build(5);
    // The player, the map and the record are new objects now, so what Restore brings back can only
    // come from the settings. Starting alone leaves CurrentPath at 0.
    Begin();
    EXPECT_EQ(map->CurrentPath, 0);
    record->Restore();
    EXPECT_EQ(map->CurrentPath, 2);
    EXPECT_EQ(LineEnd(), "3");
    EXPECT_EQ(Text("Objective"), "Go to 2");
    EXPECT_EQ(player->transform.Position(), engine::Vector3(7, 0, 8));
    StandAt(2);
    EXPECT_EQ(map->CurrentPath, 3);
    EXPECT_EQ(log.Errors(), 0);
}

// "b2" is short enough to pass as a marker but cannot be read as a number. The 20 extra frames
// show that the error is written once and not repeated with each update.
TEST_F(MapWorld, MisconfiguredMapsEndTheCallbackWithOneErrorLine) {
    struct Case {
        const char* name;
        std::function<void(MapWorld&)> setUp;
        const char* line;
    };
    const Case cases[] = {
        {"marker names that are not numbers", [](MapWorld& w) { w.Build(3, {"1", "b2", "3"}); },
         "minimap marker name \"b2\" is not a number"},
        {"no way points", [](MapWorld& w) { w.Build(0); }, "MapManager has no WayPoints"},
    };
    for (const Case& c : cases) {
        log.Clear();
        c.setUp(*this);
        Begin();
        engine.StepFrames(20, 0.05);
        EXPECT_EQ(log.Errors(), 1) << c.name;
        EXPECT_TRUE(log.Contains(c.line)) << c.name;
    }
}

// Begin is not called, so these operations run on a map that has never been woken, as they do
// while a level is being put together.
TEST_F(MapWorld, AuthoringOperationsFillTheChain) {
    Build(3);
    map->BatchObjectiveText = "Clear the area";
    map->BatchCompletionDistance = 9;
    map->BatchClip = clip;
    map->UpdateNames();
    map->ObjectiveBatch();
    map->ObjectiveCompletion();
    map->ObjectiveClip();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(map->CheckPoints[i].Name, "CheckPoint " + std::to_string(i));
        EXPECT_EQ(map->CheckPoints[i].ObjectiveText, "Clear the area");
        EXPECT_EQ(map->CheckPoints[i].CompletionDistance, 9);
        EXPECT_EQ(map->CheckPoints[i].Clip.Get(), clip);
        EXPECT_EQ(map->WayPoints[i]->gameObject.Name(), std::to_string(i));
        EXPECT_EQ(map->CheckPoints[i].Target.Get(), map->WayPoints[i].Get());
    }
    // With drawWaypoints off the list stays as stored.
    map->drawWaypoints = false;
    // The new child is ignored while drawWaypoints is off. Once it is on, the rebuild takes the
    // child in and adds a checkpoint record for it, so both lists grow to 4 together.
    engine.CreateObject("extra").transform.SetParent(&mapObject->transform);
    map->RebuildWaypoints();
    EXPECT_EQ(map->WayPoints.Length(), 3);
    map->drawWaypoints = true;
    map->RebuildWaypoints();
    EXPECT_EQ(map->WayPoints.Length(), 4);
    EXPECT_EQ(map->CheckPoints.Length(), 4);
}

} // namespace
