#pragma once
// BuildingDestroy: a destructible building. Each contact with one of the player's shells (tag "Weapon")
// costs one hit point; a slider and a 3D label show what is left (50 percent per remaining hit). On the
// last hit its parts become heavy physics debris in the destroyed material and OnDestroy is raised, once.

#include "game/framework/kv_behaviour.h"
#include "platform/engine/assets/asset_types.h"
#include "platform/engine/core/list.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/core/scene_event.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/render/renderers.h"
#include "platform/engine/ui/graphics.h"
#include "platform/engine/ui/selectables.h"

class BuildingDestroy : public Kv::Kv_Behaviour {
public:
    /// Hits still needed.
    int HitPoints = 0;
    /// The parts that become debris.
    engine::List<engine::Ref<engine::GameObject>> Objects;
    /// Raised once, when the building falls.
    engine::SceneEvent OnDestroy;
    /// Collapse sound, played on the building's audio source.
    engine::Ref<engine::AudioClip> clip;
    bool Executed = false;
    /// Not used by the behaviour.
    engine::Ref<engine::Texture> DestroyedTex;
    engine::Ref<engine::Texture> OrignalTex;
    /// The strength label.
    engine::Ref<engine::TextMesh> _text;
    /// The strength bar; found among the children when it wakes.
    engine::Ref<engine::Slider> Health;
    engine::Ref<engine::MeshRenderer> UndestroyedBuilding;
    /// Material of the ruin and its debris.
    engine::Ref<engine::Material> DestroyedMat;

    void Awake() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    static void Reflect(engine::TypeBuilder<BuildingDestroy>& t);

private:
    void WriteLabel();
};
