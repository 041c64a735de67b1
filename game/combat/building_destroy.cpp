/*
 * Counts tagged contacts down from HitPoints, mirrors the count in a slider and a text label, and
 * at zero turns the listed parts into physics debris. Awake has to run first, because it finds the
 * slider that OnCollisionEnter writes to. After the collapse, contacts still update the count and
 * the displays, but Executed keeps the debris step and the event from running again.
 */
#include "game/combat/building_destroy.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "platform/engine/audio/audio.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/physics/rigidbody.h"

namespace {
constexpr float kDebrisMass = 50000;
constexpr float kDebrisDrag = 1.5f;
constexpr std::size_t kLabelRoom = 48;
} // namespace

void BuildingDestroy::Awake() {
    Health = gameObject.GetComponentInChildren<engine::Slider>(true);
    _text->gameObject.SetActive(false);
    // The starting HitPoints defines a full bar, so later values show as a share of it.
    Health->maxValue = static_cast<float>(HitPoints);
    Health->SetValue(static_cast<float>(HitPoints));
    _text->text.reserve(kLabelRoom);
    WriteLabel();
    // Executed is a reflected field; clearing it here keeps a stored true from blocking the
    // collapse.
    Executed = false;
}

void BuildingDestroy::WriteLabel() {
    // Written into the label's own storage: every contact rewrites it, mid-fight.
    char line[kLabelRoom];
    // With 3 hit points left the label reads "Damage Reduction 150%"; at zero or below it reads
    // "Destroyed".
    const auto written = HitPoints <= 0 ? fmt::format_to_n(line, sizeof line, "Destroyed")
                                        : fmt::format_to_n(line, sizeof line, "Damage Reduction {}%", HitPoints * 50);
    // format_to_n reports the untruncated length and writes no terminator, so the length is capped
    // to the buffer and passed explicitly.
    _text->text.assign(line, std::min(written.size, sizeof line));
}

void BuildingDestroy::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.gameObject && collision.gameObject->CompareTag("Weapon")) --HitPoints;
    // Rewritten on every contact, tagged or not.
    WriteLabel();
    Health->SetValue(static_cast<float>(HitPoints));
    if (HitPoints > 0 || Executed) return;
    // Set before the work below, so a collapse that ends partway is not started again by the next
    // contact.
    Executed = true;
    // Hides the slider's parent, and the slider with it; a slider without a parent stays as it is.
    if (engine::Transform* bar = Health->transform.Parent()) bar->gameObject.SetActive(false);
    GetComponent<engine::AudioSource>()->PlayOneShot(clip.Get());
    for (const auto& part : Objects) {
        engine::GameObject& object = *part;
        object.AddComponent<engine::BoxCollider>();
        auto& body = object.AddComponent<engine::Rigidbody>();
        // Each part gets the full mass; it is not divided among them.
        body.mass = kDebrisMass;
        body.drag = kDebrisDrag;
        body.angularDrag = kDebrisDrag;
        object.GetComponent<engine::MeshRenderer>()->SetSharedMaterial(DestroyedMat.Get());
        UndestroyedBuilding->SetSharedMaterial(DestroyedMat.Get());
    }
    OnDestroy.Invoke();
}

void BuildingDestroy::Reflect(engine::TypeBuilder<BuildingDestroy>& t) {
    t.Field("HitPoints", &BuildingDestroy::HitPoints)
        .Field("Objects", &BuildingDestroy::Objects)
        .Field("OnDestroy", &BuildingDestroy::OnDestroy)
        .Field("clip", &BuildingDestroy::clip)
        .Field("Executed", &BuildingDestroy::Executed)
        .Field("DestroyedTex", &BuildingDestroy::DestroyedTex)
        .Field("OrignalTex", &BuildingDestroy::OrignalTex)
        .Field("_text", &BuildingDestroy::_text)
        .Field("Health", &BuildingDestroy::Health)
        .Field("UndestroyedBuilding", &BuildingDestroy::UndestroyedBuilding)
        .Field("DestroyedMat", &BuildingDestroy::DestroyedMat);
}
