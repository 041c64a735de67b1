/*
 * Leads the player along a chain of checkpoints. Update measures the distance to the current
 * waypoint and calls ReachedAtLocation when it is short enough; MapCollider's trigger calls the
 * same method directly. That method moves CurrentPath on, swaps the markers and lets SetTarget
 * re-aim the line and type the next objective, or ends the chain at the last checkpoint.
 * CurrentPath indexes both WayPoints and CheckPoints, so the two lists must keep the same order,
 * while the minimap markers are numbered from 1.
 */
#include "game/mission/map_manager.h"

#include <charconv>
#include <cmath>

#include "game/flow/keys.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/render/renderers.h"
#include "platform/engine/settings/settings.h"
#include "platform/kits/typewriter/type_text.h"

void CheckpointData::Reflect(engine::TypeBuilder<CheckpointData>& t) {
    t.Field("Name", &CheckpointData::Name)
        .Field("Target", &CheckpointData::Target)
        .Field("ObjectiveText", &CheckpointData::ObjectiveText)
        .Field("CompletionDistance", &CheckpointData::CompletionDistance)
        .Field("WaitTime", &CheckpointData::WaitTime)
        .Field("Clip", &CheckpointData::Clip)
        .Field("Action", &CheckpointData::Action);
}

namespace {
// The whole name must be a number: "12" gives 12, while "3a" stops before the end and is a script
// error, as is an empty name.
int ParseMarkerName(const std::string& name) {
    int value = 0;
    const char* end = name.data() + name.size();
    auto [at, ec] = std::from_chars(name.data(), end, value);
    if (ec != std::errc() || at != end || name.empty())
        engine::ThrowScriptError("minimap marker name \"" + name + "\" is not a number");
    return value;
}

// The sprite may be a Renderer or an interface Graphic, tried in that order; a missing child, or
// one with neither, is a script error.
void Colour(engine::Transform& marker, std::string_view sprite, engine::Color colour) {
    engine::Transform* child = marker.Find(sprite);
    if (!child) engine::ThrowScriptError("marker " + marker.gameObject.Path() + " has no " + std::string(sprite));
    if (auto* r = child->gameObject.TryGetComponent<engine::Renderer>()) r->GetMaterial()->color = colour;
    else if (auto* g = child->gameObject.TryGetComponent<engine::Graphic>()) g->color = colour;
    else engine::ThrowScriptError(child->gameObject.Path() + " has no sprite to colour");
}
} // namespace

void MapManager::Awake() {
    Connector = engine::FindObjectOfType<kits::lines::UILineConnector>();
    Done = false;
    // Counted once: waypoints added after this do not move the end of the chain.
    TotalPaths = WayPoints.Length();
    // The on-foot player's saved game keeps this level's checkpoint.
    if (auto* record = engine::FindObjectOfType<kits::save::PlayerSaveRecord>(true)) {
        // Saved games go by level number, one above the stored index: LevelSelected 0, or no
        // stored value, uses the key for level 1.
        record->saveKey = keys::SavedGame(engine::Settings::GetInt(keys::LevelSelected, 0) + 1);
        record->Connect(*this);
        // Kept so that OnDestroy can undo the connection.
        saveRecord_ = record;
    }
}

void MapManager::OnDestroy() {
    if (saveRecord_) saveRecord_->Disconnect(*this);
}

// The delay lets marker objects that are added under MarkerParent in the first 0.3 seconds be
// collected as well.
void MapManager::Start() { Invoke("GetTargetMarkers", 0.3f); }

void MapManager::GetTargetMarkers() {
    engine::Transform& parent = MarkerParent->transform;
    // Only the length of the name is tested here, so marker numbers go up to 99, and any other
    // name of one or two characters makes SetTarget raise a script error.
    for (engine::Transform* child : parent.Children())
        if (child->gameObject.Name().size() <= 2)
            TargetMarkers.push_back(child->gameObject.GetComponent<engine::RectTransform>());
    for (engine::Transform* child : parent.Children())
        if (child->gameObject.Name().find("Health") != std::string::npos) child->SetLocalScale({5, 5, 5});
    SetTarget();
}

void MapManager::SetTarget() {
    if (MarkerParent->transform.ChildCount() == 0) return;
    for (const auto& marker : TargetMarkers) {
        // Marker "1" belongs to CurrentPath 0, marker "2" to CurrentPath 1.
        if (ParseMarkerName(marker->gameObject.Name()) != CurrentPath + 1) continue;
        Connector->SetEndPoint(1, marker.Get());
        _CurrentTarget = WayPoints[CurrentPath];
        Objective->gameObject.GetComponent<engine::TypeText>()->Type(CheckPoints[CurrentPath].ObjectiveText);
    }
}

void MapManager::UpdatePath() {
    if (CurrentPath < TotalPaths - 1) SetTarget();
}

// If this runs before the markers are collected, the SetTarget call that ends GetTargetMarkers
// picks up the restored index.
void MapManager::RestoreSave(int value) {
    CurrentPath = value;
    UpdatePath();
}

void MapManager::Update() {
    if (WayPoints.empty()) {
        // Nothing to measure: say so once and stop measuring.
        SetEnabled(false);
        engine::ThrowScriptError("MapManager has no WayPoints");
    }
    const engine::Vector3 d = _player->Position() - WayPoints[CurrentPath]->Position();
    // The cast drops the fraction. With a CompletionDistance of 5, a distance of 5.9 counts as 5
    // and is not yet there; 4.9 counts as 4 and is.
    DistanceLeft = static_cast<int>(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
    // -1 stands for an empty text. Comparing with the value last shown means the string is rebuilt
    // only when the whole number changes.
    const int shown = Done || DistanceLeft < 0 ? -1 : DistanceLeft;
    if (shown != shownDistance_) {
        _DistanceShow->text = shown < 0 ? std::string() : std::to_string(shown) + "m";
        shownDistance_ = shown;
    }
    if (DistanceLeft < CheckPoints[CurrentPath].CompletionDistance) ReachedAtLocation();
}

// The marker is the first child of the checkpoint's target, so each target needs one. A null
// colour leaves the sprites' colours alone; otherwise the marker must have children named "Marker"
// and "Circle".
void MapManager::ShowMarker(int checkpoint, bool active, const engine::Color* colour) {
    engine::Transform& marker = CheckPoints[checkpoint].Target->GetChild(0);
    marker.gameObject.SetActive(active);
    if (colour) {
        Colour(marker, "Marker", *colour);
        Colour(marker, "Circle", *colour);
    }
}

void MapManager::ReachedAtLocation() {
    // Holds the index just reached, since CurrentPath changes halfway through.
    const int p = CurrentPath;
    if (p < TotalPaths - 1) {
        ShowMarker(p, false, nullptr);
        const CheckpointData& reached = CheckPoints[p];
        if (reached.Clip) audioSource->PlayOneShot(reached.Clip.Get());
        if (!reached.Action.Empty()) Invoke("PerformAction", static_cast<float>(reached.WaitTime));
        CurrentPath = p + 1;
        // Reads CurrentPath, so it has to come after the step forward.
        SetTarget();
        ShowMarker(p + 1, true, &NormalColor);
        // With five checkpoints, reaching 0 shows 1 in the normal colour and 2 highlighted;
        // reaching 2 shows 3 alone, because 3 < 3 fails.
        if (p + 1 < TotalPaths - 2) ShowMarker(p + 2, true, &HighlightedColor);
    } else if (!Done) {
        // Update goes on calling this method while the player stays near the last checkpoint; the
        // flag, set before the event is raised, makes the ending run once.
        Done = true;
        OnComplete.Invoke();
        Connector->SetEnabled(false);
        // Disabling the connector does not disable the separate LineRenderer component, so both
        // are switched off.
        Connector->GetComponent<engine::LineRenderer>()->SetEnabled(false);
        ShowMarker(CurrentPath, false, nullptr);
    }
}

void MapManager::PerformAction() {
    const engine::SceneEvent& action = CheckPoints[CurrentPath].Action;
    if (!action.Empty()) action.Invoke();
}

// Loops over WayPoints but writes to CheckPoints, so it needs a record for each waypoint, which
// RebuildWaypoints provides. Names start at "CheckPoint 0".
void MapManager::UpdateNames() {
    for (int i = 0; i < WayPoints.Length(); ++i) CheckPoints[i].Name = "CheckPoint " + std::to_string(i);
}

// This and the next two methods overwrite one field of every checkpoint with its Batch value,
// individually set ones included.
void MapManager::ObjectiveBatch() {
    for (auto& c : CheckPoints) c.ObjectiveText = BatchObjectiveText;
}

void MapManager::ObjectiveCompletion() {
    for (auto& c : CheckPoints) c.CompletionDistance = BatchCompletionDistance;
}

// With BatchClip unset this clears the clips, and ReachedAtLocation then plays no sound.
void MapManager::ObjectiveClip() {
    for (auto& c : CheckPoints) c.Clip = BatchClip;
}

// Takes the chain from this object's children in their order. Records are matched by index, not by
// object: after children are reordered, each text and distance stays at its position and only
// Target changes. Records beyond the last child are kept.
void MapManager::RebuildWaypoints() {
    if (!drawWaypoints) return;
    WayPoints.clear();
    const auto& children = transform.Children();
    // The chain needs one record per checkpoint: new ones start with the defaults.
    if (CheckPoints.size() < children.size()) CheckPoints.resize(children.size());
    for (std::size_t i = 0; i < children.size(); ++i) {
        engine::Transform* child = children[i];
        // Waypoints are numbered from 0, unlike the minimap markers.
        child->gameObject.SetName(std::to_string(i));
        WayPoints.push_back(child);
        CheckPoints[static_cast<std::ptrdiff_t>(i)].Target = child;
    }
}

// Invoke refers to GetTargetMarkers and PerformAction by these strings, so a rename has to change
// both places.
void MapManager::Reflect(engine::TypeBuilder<MapManager>& t) {
    t.Field("Connector", &MapManager::Connector)
        .Field("MarkerParent", &MapManager::MarkerParent)
        .Field("_player", &MapManager::_player)
        .Field("_DistanceShow", &MapManager::_DistanceShow)
        .Field("Objective", &MapManager::Objective)
        .Field("audioSource", &MapManager::audioSource)
        .Field("CurrentTargetName", &MapManager::CurrentTargetName)
        .Field("CheckPoints", &MapManager::CheckPoints)
        .Field("OnComplete", &MapManager::OnComplete)
        .Field("RadiusColor", &MapManager::RadiusColor)
        .Field("DistanceLeft", &MapManager::DistanceLeft)
        .Field("CurrentPath", &MapManager::CurrentPath)
        .Field("_CurrentTarget", &MapManager::_CurrentTarget)
        .Field("TotalPaths", &MapManager::TotalPaths)
        .Field("Done", &MapManager::Done)
        .Field("TargetMarkers", &MapManager::TargetMarkers)
        .Field("WayPoints", &MapManager::WayPoints)
        .Field("drawWaypoints", &MapManager::drawWaypoints)
        .Field("BatchObjectiveText", &MapManager::BatchObjectiveText)
        .Field("BatchCompletionDistance", &MapManager::BatchCompletionDistance)
        .Field("BatchClip", &MapManager::BatchClip)
        .Field("NormalColor", &MapManager::NormalColor)
        .Field("HighlightedColor", &MapManager::HighlightedColor)
        .Method("ReachedAtLocation", &MapManager::ReachedAtLocation)
        .Method("SetTarget", &MapManager::SetTarget)
        .Method("UpdatePath", &MapManager::UpdatePath)
        .Method("PerformAction", &MapManager::PerformAction)
        .Method("GetTargetMarkers", &MapManager::GetTargetMarkers)
        .Method("UpdateNames", &MapManager::UpdateNames)
        .Method("ObjectiveBatch", &MapManager::ObjectiveBatch)
        .Method("ObjectiveCompletion", &MapManager::ObjectiveCompletion)
        .Method("ObjectiveClip", &MapManager::ObjectiveClip)
        .Method("RebuildWaypoints", &MapManager::RebuildWaypoints)
        .Method("SetPlayer", &MapManager::SetPlayer);
}

// Replaces whatever manager the scene assigned to the field.
void MapCollider::Awake() { _MapManager = engine::FindObjectOfType<MapManager>(); }

// Carries no index of its own: the trigger completes whichever checkpoint is current, without
// regard to CompletionDistance.
void MapCollider::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject.CompareTag("Player")) _MapManager->ReachedAtLocation();
}

void MapCollider::Reflect(engine::TypeBuilder<MapCollider>& t) { t.Field("_MapManager", &MapCollider::_MapManager); }
