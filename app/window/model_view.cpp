#include "app/window/model_view.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "app/window/scene_view.h"
#include "platform/engine/assets/asset_types.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/render/lighting.h"
#include "platform/engine/render/renderers.h"
#include "platform/kits/fps/npc.h"
#include "platform/kits/fps/weapons.h"
#include "platform/kits/tank/tank_controller.h"
#include "platform/kits/tank/tank_gun.h"
#include "game/combat/tank_ai.h"
#include "game/mission/map_manager.h"
#include "game/player/mounted_gun_aim.h"
#include "game/player/player_state.h"
#include "game/shop/store_manager.h"
#include "game/shop/weapon_navigation_new.h"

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

// --- vehicles ----------------------------------------------------------------------------------------

// Where the ground is below a vehicle's object: the player's tank floats on its suspension, an enemy
// tank's mover sits on the navigation mesh.
constexpr float kPlayerTankGround = 0.3f;
constexpr float kEnemyTankGround = 0.2f;

// A behaviour the game or a kit put there (not a renderer, collider, light, camera or sound).
bool HasScript(const engine::GameObject& g) {
    for (const auto& c : g.Components()) {
        const engine::Component* k = c.get();
        if (dynamic_cast<const engine::Behaviour*>(k) && !dynamic_cast<const engine::Renderer*>(k) &&
            !dynamic_cast<const engine::Collider*>(k) && !dynamic_cast<const engine::Light*>(k) &&
            !dynamic_cast<const engine::Camera*>(k) && !dynamic_cast<const engine::AudioSource*>(k))
            return true;
    }
    return false;
}

// The grey boxes a model stands in for: the meshes from `from` down, leaving out what hangs under objects
// with scripts of their own (the waypoint arrow over the tank, a mounted gun drawn by itself).
void Cover(const engine::Transform& from, std::vector<const engine::GameObject*>& out) {
    if (from.gameObject.TryGetComponent<engine::MeshRenderer>()) out.push_back(&from.gameObject);
    for (const engine::Transform* child : from.Children())
        if (!HasScript(child->gameObject)) Cover(*child, out);
}

// A tank's turret turns where its gun points (about the hull's up axis) and the gun takes the rest.
Pose TankPose(const engine::Transform& hull, const engine::Transform* gun) {
    Pose pose;
    if (!gun) return pose;
    const engine::Quaternion aim = glm::inverse(hull.Rotation()) * gun->Rotation();
    const engine::Vector3 f = aim * engine::Vector3{0, 0, 1};
    const engine::Quaternion turn = glm::angleAxis(std::atan2(f.x, f.z), engine::Vector3{0, 1, 0});
    pose.joints[static_cast<std::size_t>(Joint::Turret)] = glm::mat4_cast(turn);
    pose.joints[static_cast<std::size_t>(Joint::Barrel)] = glm::mat4_cast(glm::inverse(turn) * aim);
    return pose;
}

void Emit(const Model& model, const glm::mat4& base, const Pose& pose, const engine::GameObject& g,
          engine::Color tint, ModelFrame& out) {
    for (const ModelPiece& piece : model.pieces)
        out.world.push_back({&piece, base * PieceMatrix(piece, pose), &g, tint});
}

glm::mat4 Lowered(const engine::Transform& t, float ground) {
    return glm::translate(ModelMatrix(t), engine::Vector3{0, -ground, 0});
}

void DressPlayerTank(const kits::tank::TankController& tank, ModelFrame& out) {
    const engine::Transform& hull = tank.transform;
    const auto* gun = hull.gameObject.TryGetComponent<kits::tank::TankGunController>();
    const engine::Transform* barrel = gun ? gun->barrel.Get() : nullptr;
    if (const Model* model = FindModel("tank", 1))
        Emit(*model, Lowered(hull, kPlayerTankGround), TankPose(hull, barrel), hull.gameObject,
             engine::Color::White, out);
    Cover(hull, out.covered);
}

// The game turns an enemy tank's whole upper object towards its target while its mover drives the hull.
void DressEnemyTank(const TankAI& ai, ModelFrame& out) {
    const engine::Transform& turret = ai.transform;
    const engine::Transform& hull = turret.Parent() ? *turret.Parent() : turret;
    const engine::Transform* muzzle = ai.barrelOut.Get();
    const bool wreck = !ai.IsAlive && ai.Health <= 0;
    const engine::Color tint = wreck ? engine::Color{0.28f, 0.26f, 0.24f, 1} : engine::Color::White;
    if (const Model* model = FindModel("tank", 2))
        Emit(*model, Lowered(hull, kEnemyTankGround), TankPose(hull, muzzle ? muzzle : &turret), turret.gameObject,
             tint, out);
    Cover(turret, out.covered);
    // The wreck's fire ball is the effects' fire and smoke.
    if (const engine::GameObject* fire = ai.Explode.Get(); wreck && fire) Cover(fire->transform, out.covered);
}

// --- the shop's guns on display --------------------------------------------------------------------------

// The store's categories hold guns of these classes.
constexpr std::string_view kCategoryModels[] = {"gun.rifle", "gun.sniper", "gun.smg", "gun.pistol", "gun.shotgun"};

engine::List<Weapons>& Category(StoreManager& store, int k) {
    switch (k) {
    case 0: return store.AssaultRifle_0;
    case 1: return store.SniperRifle_1;
    case 2: return store.SMG_2;
    case 3: return store.Pistols_3;
    default: return store.Shotguns_4;
    }
}

int SkinOf(engine::MeshRenderer* r) {
    const engine::Material* m = r ? (r->OwnsMaterial(0) ? r->GetMaterial() : r->SharedMaterial()) : nullptr;
    const engine::Texture* t = m ? m->mainTexture.Get() : nullptr;
    return t ? NearestGunSkin(t->color) : 0;
}

// A display gun is a box as long as the gun along x: the model lies in it, barrel towards +x, scaled to
// its length; the skin's box goes (sights and silencer stay, mounted on it).
void DressDisplayGun(const engine::GameObject& gun, std::string_view name, engine::MeshRenderer* skin,
                     ModelFrame& out) {
    const Model* model = FindModel(name, SkinOf(skin));
    const engine::MeshFilter* box = skin ? skin->gameObject.TryGetComponent<engine::MeshFilter>() : nullptr;
    if (!model || !box) return;
    const float length = model->high.z - model->low.z;
    const float scale = length > 0 ? box->size.x / length : 1;
    // Turned a little off the side view, so it shows its depth.
    glm::mat4 place = glm::rotate(ModelMatrix(skin->transform), glm::radians(68.0f), {0, 1, 0});
    place = glm::scale(glm::rotate(place, glm::radians(-6.0f), {1, 0, 0}), engine::Vector3{scale});
    place = glm::translate(place, -(model->low + model->high) * 0.5f);
    for (const ModelPiece& piece : model->pieces)
        if (piece.joint != Joint::ArmR) // no hand holds it
            out.world.push_back({&piece, place * PieceMatrix(piece, Pose{}), &gun});
    out.covered.push_back(&skin->gameObject);
}

void DressStore(StoreManager& store, ModelFrame& out) {
    for (int k = 0; k < 5; ++k) {
        const engine::List<Weapons>& guns = Category(store, k);
        for (int i = 0; i < guns.Length(); ++i) {
            const engine::GameObject* gun = guns[i].Gun.Get();
            if (!gun || !gun->ActiveInHierarchy() || guns[i].RenderTarget.Length() == 0) continue;
            DressDisplayGun(*gun, kCategoryModels[k], guns[i].RenderTarget[0].Get(), out);
        }
    }
}

// The browser's guns are by weapon number; the store says which class each number is.
void DressBrowser(const WeaponNavigationNew& browser, ModelFrame& out) {
    auto* store = engine::Engine::Current().FindObjectOfType<StoreManager>(true);
    if (!store) return;
    for (int i = 0; i < browser.WeaponArray.Length() && i < browser.GunRenders.Length(); ++i) {
        const engine::GameObject* gun = browser.WeaponArray[i].Get();
        if (!gun || !gun->ActiveInHierarchy() || browser.GunRenders[i].renders.Length() == 0) continue;
        for (int k = 0; k < 5; ++k) {
            const engine::List<Weapons>& guns = Category(*store, k);
            for (int n = 0; n < guns.Length(); ++n)
                if (guns[n].WeaponIndex == i) {
                    DressDisplayGun(*gun, kCategoryModels[k], browser.GunRenders[i].renders[0].Get(), out);
                    k = 5;
                    break;
                }
        }
    }
}

// The arrow over the player's tank that turns towards the next enemy.
void DressPointer(const WaypointController& pointer, ModelFrame& out) {
    const engine::Transform* arrow = pointer.waypointArrow.Get();
    const Model* model = FindModel("arrow", 0);
    if (!arrow || !model || !arrow->gameObject.ActiveInHierarchy()) return;
    Emit(*model, ModelMatrix(*arrow), Pose{}, arrow->gameObject, engine::Color::White, out);
    Cover(*arrow, out.covered);
}

} // namespace

void DropCovered(const ModelFrame& frame, std::vector<MeshDraw>& draws) {
    if (frame.covered.empty()) return;
    draws.erase(std::remove_if(draws.begin(), draws.end(),
                               [&](const MeshDraw& d) {
                                   return std::find(frame.covered.begin(), frame.covered.end(), d.object) !=
                                          frame.covered.end();
                               }),
                draws.end());
}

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
    out.covered.clear();
    out.mountedGuns.clear();
    out.objective = nullptr;
    out.weapon = nullptr;
    const PlayerState* rigs = nullptr;
    engine::Engine::Current().ForEachObject(
        [&](engine::GameObject& g) {
            if (auto* tank = g.TryGetComponent<kits::tank::TankController>()) DressPlayerTank(*tank, out);
            if (auto* ai = g.TryGetComponent<TankAI>()) DressEnemyTank(*ai, out);
            if (auto* pointer = g.TryGetComponent<WaypointController>()) DressPointer(*pointer, out);
            if (g.TryGetComponent<MountedGunAim>()) {
                if (const Model* gun = FindModel("mountedgun", 0)) {
                    out.mountedGuns.emplace_back(&g, out.world.size());
                    Emit(*gun, ModelMatrix(g.transform), Pose{}, g, engine::Color::White, out);
                }
                Cover(g.transform, out.covered);
            }
            if (auto* state = g.TryGetComponent<PlayerState>(); state && state->IsActiveAndEnabled()) rigs = state;
            if (auto* map = g.TryGetComponent<MapManager>(); map && !map->Done) {
                out.objective = map->_CurrentTarget.Get();
                // The checkpoint's own post gives way to the marker's beam.
                if (out.objective) Cover(*out.objective, out.covered);
            }
            if (auto* store = g.TryGetComponent<StoreManager>()) DressStore(*store, out);
            if (auto* browser = g.TryGetComponent<WeaponNavigationNew>()) DressBrowser(*browser, out);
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
    if (!rigs) return;
    // The rides the player state knows: a heli-gun rig with a gun under it is a helicopter (a slot may
    // name an empty place), a humvee seat's vehicle is the humvee.
    for (int i = 0; i < rigs->HeliGunParent.Length(); ++i) {
        const engine::Transform* rig = rigs->HeliGunParent[i].Get();
        if (!rig || !rig->gameObject.ActiveInHierarchy() ||
            !rig->gameObject.GetComponentInChildren<MountedGunAim>().Get())
            continue;
        if (const Model* heli = FindModel("heli", 0))
            Emit(*heli, ModelMatrix(*rig), animator.VehiclePose(rig->gameObject), rig->gameObject,
                 engine::Color::White, out);
        Cover(*rig, out.covered);
    }
    for (int i = 0; i < rigs->HumveeParent.Length(); ++i) {
        const engine::Transform* seat = rigs->HumveeParent[i].Get();
        const engine::Transform* humvee = seat ? seat->Parent() : nullptr;
        if (!humvee || !humvee->gameObject.ActiveInHierarchy()) continue;
        if (const Model* model = FindModel("humvee", 0))
            Emit(*model, ModelMatrix(*humvee), Pose{}, humvee->gameObject, engine::Color::White, out);
        Cover(*humvee, out.covered);
        // Its gunner stands behind a shield (the same pieces with one more plate).
        const Model* shielded = FindModel("mountedgun", 1);
        for (const auto& [gun, first] : out.mountedGuns)
            if (shielded && IsUnder(gun->transform, humvee->gameObject))
                for (std::size_t k = 0; k < shielded->pieces.size() && first + k < out.world.size(); ++k)
                    out.world[first + k].piece = &shielded->pieces[k];
    }
}

} // namespace frontend
