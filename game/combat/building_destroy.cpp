#include "game/combat/building_destroy.h"

#include <string>

#include "platform/engine/audio/audio.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/physics/rigidbody.h"

namespace {
constexpr float kDebrisMass = 50000;
constexpr float kDebrisDrag = 1.5f;
} // namespace

void BuildingDestroy::Awake() {
    Health = gameObject.GetComponentInChildren<engine::Slider>(true);
    _text->gameObject.SetActive(false);
    Health->maxValue = static_cast<float>(HitPoints);
    Health->SetValue(static_cast<float>(HitPoints));
    WriteLabel();
    Executed = false;
}

void BuildingDestroy::WriteLabel() {
    _text->text = HitPoints <= 0 ? std::string("Destroyed")
                                 : "Damage Reduction " + std::to_string(HitPoints * 50) + "%";
}

void BuildingDestroy::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.gameObject && collision.gameObject->CompareTag("Weapon")) --HitPoints;
    // Rewritten on every contact, tagged or not.
    WriteLabel();
    Health->SetValue(static_cast<float>(HitPoints));
    if (HitPoints > 0 || Executed) return;
    Executed = true;
    if (engine::Transform* bar = Health->transform.Parent()) bar->gameObject.SetActive(false);
    GetComponent<engine::AudioSource>()->PlayOneShot(clip.Get());
    for (const auto& part : Objects) {
        engine::GameObject& object = *part;
        object.AddComponent<engine::BoxCollider>();
        auto& body = object.AddComponent<engine::Rigidbody>();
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
