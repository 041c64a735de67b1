#pragma once
// The objective map: an ordered chain of checkpoints. The manager measures the distance from the
// tracked player to the current checkpoint, shows it in metres, types its objective, links it on the
// minimap with a line from the player's icon to its numbered marker, previews the one after it, plays
// each checkpoint's clip and schedules its action on arrival, and raises OnComplete once at the last.
// Arrival comes from the distance test each frame and from map colliders.
//
// Authoring (no editor: `fps author map SCENE OBJECT` runs these on a scene file): UpdateNames,
// ObjectiveBatch, ObjectiveCompletion, ObjectiveClip and RebuildWaypoints (the drawWaypoints step).

#include <string>

#include "game/framework/kv_behaviour.h"
#include "platform/engine/assets/asset_types.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/global_instance.h"
#include "platform/engine/core/list.h"
#include "platform/engine/core/scene_event.h"
#include "platform/engine/math/math.h"
#include "platform/engine/ui/graphics.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/kits/lines/ui_line_connector.h"
#include "platform/kits/save/player_save_record.h"

/// One checkpoint of the chain (a plain record owned by the MapManager that lists it).
struct CheckpointData {
    std::string Name;
    /// The checkpoint's world object; its first child is the marker object with "Marker" and "Circle".
    engine::Ref<engine::Transform> Target;
    std::string ObjectiveText;
    /// Metres: reached when the player is closer than this.
    int CompletionDistance = 0;
    /// Seconds from arrival to the scheduled action.
    int WaitTime = 0;
    engine::Ref<engine::AudioClip> Clip;
    engine::SceneEvent Action;

    static void Reflect(engine::TypeBuilder<CheckpointData>& t);
};

class MapManager : public Kv::Kv_Behaviour,
                   public engine::GlobalInstance<MapManager>,
                   public kits::save::SaveParticipant {
public:
    /// Draws the minimap line; end point 1 is the current checkpoint's marker. Found at wake.
    engine::Ref<kits::lines::UILineConnector> Connector;
    /// The minimap's container of marker elements ("1" for checkpoint 0 ...).
    engine::Ref<engine::GameObject> MarkerParent;
    /// Whose distance is measured: the on-foot player or the heli gun.
    engine::Ref<engine::Transform> _player;
    engine::Ref<engine::Text> _DistanceShow;
    /// Typed out by the TypeText on its object.
    engine::Ref<engine::Text> Objective;
    engine::Ref<engine::AudioSource> audioSource;
    /// Not driven by code.
    engine::Ref<engine::Text> CurrentTargetName;
    engine::List<CheckpointData> CheckPoints;
    engine::SceneEvent OnComplete;
    engine::Color RadiusColor = engine::Color::White;
    int DistanceLeft = 0;
    int CurrentPath = 0;
    engine::Ref<engine::Transform> _CurrentTarget;
    int TotalPaths = 0;
    bool Done = false;
    engine::List<engine::Ref<engine::RectTransform>> TargetMarkers;
    /// Checkpoint world objects in chain order: the manager's children, stored by the authoring step.
    engine::List<engine::Ref<engine::Transform>> WayPoints;
    bool drawWaypoints = true;
    std::string BatchObjectiveText;
    int BatchCompletionDistance = 0;
    engine::Ref<engine::AudioClip> BatchClip;
    engine::Color NormalColor = engine::Color::White;
    engine::Color HighlightedColor = engine::Color::White;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void SetPlayer(engine::Transform* player) { _player = player; }
    void ReachedAtLocation();
    void SetTarget();
    void UpdatePath();
    void PerformAction();
    void GetTargetMarkers();

    // Authoring operations.
    void UpdateNames();
    void ObjectiveBatch();
    void ObjectiveCompletion();
    void ObjectiveClip();
    /// The drawWaypoints step: WayPoints from the children, child i named i and made CheckPoints[i].Target.
    void RebuildWaypoints();

    // The saved game keeps CurrentPath.
    std::string SaveField() const override { return "CurrentPath"; }
    int CaptureSave() override { return CurrentPath; }
    void RestoreSave(int value) override;

    static void Reflect(engine::TypeBuilder<MapManager>& t);

private:
    void ShowMarker(int checkpoint, bool active, const engine::Color* colour);
    engine::Ref<kits::save::PlayerSaveRecord> saveRecord_;
    int shownDistance_ = -2; ///< what the distance text shows, so it is only rewritten on change
};

/// A trigger volume that tells the map the player arrived (whichever checkpoint it stands for).
class MapCollider : public Kv::Kv_Behaviour {
public:
    engine::Ref<MapManager> _MapManager;

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;

    static void Reflect(engine::TypeBuilder<MapCollider>& t);
};
