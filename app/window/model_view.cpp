#include "app/window/model_view.h"

#include <glm/gtc/matrix_transform.hpp>

#include "app/window/scene_view.h"
#include "platform/engine/assets/asset_types.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/render/renderers.h"
#include "platform/kits/fps/npc.h"
#include "platform/kits/fps/weapons.h"

namespace frontend {

namespace {

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool IsUnder(const engine::Transform& t, const engine::GameObject& ancestor) {
    for (const engine::Transform* p = t.Parent(); p; p = p->Parent())
        if (&p->gameObject == &ancestor) return true;
    return false;
}

// The weapon set holding this weapon, and whether the weapon is the one in hand.
bool InHand(const kits::fps::WeaponBehavior& weapon) {
    for (const engine::Transform* p = weapon.transform.Parent(); p; p = p->Parent())
        if (auto* set = p->gameObject.TryGetComponent<kits::fps::PlayerWeapons>())
            return set->CurrentWeapon() == &weapon && !set->switching;
    return false;
}

// The skin the shop painted on a gun: the texture of a renderer below it (its skin carrier, drawn or not).
int PaintedSkin(const engine::Transform& t, int fallback) {
    for (const engine::Transform* child : t.Children()) {
        if (auto* mesh = child->gameObject.TryGetComponent<engine::MeshRenderer>()) {
            const engine::Material* m = mesh->OwnsMaterial(0) ? mesh->GetMaterial() : mesh->SharedMaterial();
            if (const engine::Texture* texture = m ? m->mainTexture.Get() : nullptr) return NearestGunSkin(texture->color);
        }
        if (const int skin = PaintedSkin(*child, -1); skin >= 0) return skin;
    }
    return fallback;
}

} // namespace

const Model* ModelOf(const engine::ModelRenderer& r) {
    int variant = r.variant;
    if (StartsWith(r.model, "gun.")) variant = PaintedSkin(r.transform, variant);
    if (variant < 0) {
        const auto* ai = r.gameObject.TryGetComponent<kits::fps::AI>();
        variant = ai ? ai->factionNum : 0;
    }
    return FindModel(r.model, variant);
}

void CollectModels(ModelAnimator& animator, const engine::Camera* camera, ModelFrame& out) {
    out.world.clear();
    out.view.clear();
    out.flashes.clear();
    out.weapon = nullptr;
    engine::Engine::Current().ForEachObject(
        [&](engine::GameObject& g) {
            auto* r = g.TryGetComponent<engine::ModelRenderer>();
            if (!r || !r->IsActiveAndEnabled()) return;
            const Model* model = ModelOf(*r);
            if (!model) return;
            const glm::mat4 base = ModelMatrix(g.transform) * glm::translate(glm::mat4(1.0f), r->center);

            if (StartsWith(r->model, "gun.")) {
                if (auto* weapon = g.TryGetComponent<kits::fps::WeaponBehavior>()) {
                    if (!InHand(*weapon) || !camera || !IsUnder(g.transform, camera->gameObject)) return;
                    Pose pose;
                    const glm::mat4 place =
                        animator.ViewModel(*weapon, camera->transform.Rotation(), camera->transform.Position(), pose);
                    for (const ModelPiece& piece : model->pieces)
                        out.view.push_back({&piece, place * PieceMatrix(piece, pose), &g});
                    const double since = animator.SinceShot(g);
                    if (since < 0.05) out.flashes.push_back({engine::Vector3(place * glm::vec4(model->muzzle, 1)), 0.12f, true});
                    // The spent case: out of the port to the right, up and falling, in the camera's space.
                    if (since < 0.45) {
                        const float t = static_cast<float>(since);
                        const engine::Vector3 port(place * glm::vec4(0.02f, 0.06f, 0.12f, 1));
                        out.flashes.push_back({port + engine::Vector3(0.7f * t, 0.9f * t - 4.9f * t * t, -0.15f * t), 0.012f, true, true});
                    }
                    out.weapon = weapon;
                    return;
                }
            }
            Pose pose;
            const bool soldier = r->model == "soldier";
            if (soldier)
                pose = animator.SoldierPose(g);
            else if (r->model == "heli" || r->model == "tank" || r->model == "humvee")
                pose = animator.VehiclePose(g);
            for (const ModelPiece& piece : model->pieces) {
                glm::mat4 m = base;
                if (soldier && !piece.zone.empty())
                    if (engine::Transform* zone = g.transform.Find(piece.zone)) {
                        // The piece sits on its hit zone: its middle where the zone's collider is.
                        const engine::Vector3 at = zone->LocalPosition() - r->center;
                        m = glm::translate(base, at - piece.middle);
                    }
                out.world.push_back({&piece, m * PieceMatrix(piece, pose), &g});
            }
            if (soldier && animator.SinceShot(g) < 0.06)
                out.flashes.push_back({engine::Vector3(base * PieceMatrix(model->pieces.back(), pose) * glm::vec4(model->muzzle, 1)), 0.35f, false});
        },
        false);
}

} // namespace frontend
