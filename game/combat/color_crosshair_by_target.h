#pragma once
// ColorCrosshairByTarget: after each frame's movement it looks down the centre of the screen, colours and
// shapes the kit's crosshair by the faction of the NPC under it, shows the scope overlay while zoomed, and
// while the "AutioFire" setting is on (0) makes the current weapon fire at a living enemy under it. It also
// picks the selected gun's inner and outer crosshair pictures and owns the auto-fire toggle.

#include <vector>

#include "game/framework/kv_behaviour.h"
#include "platform/engine/assets/asset_types.h"
#include "platform/engine/core/list.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/animator.h"
#include "platform/engine/render/camera.h"
#include "platform/kits/fps/npc.h"
#include "platform/kits/fps/player.h"

class ColorCrosshairByTarget : public Kv::Kv_Behaviour {
public:
    /// Crosshair picture and colour by faction number (0 nothing, 1 friend, 2 and 3 enemies).
    engine::List<engine::Ref<engine::Sprite>> factionSprite;
    engine::List<engine::Color> factionColor{
        {engine::Color::White, engine::Color{0, 1, 0, 1}, engine::Color{1, 0, 0, 1}, engine::Color{1, 0, 1, 1}}};
    /// Inner crosshair by gun index (an empty entry hides it) and outer scope picture by gun index.
    engine::List<engine::Ref<engine::Sprite>> ZoomTarget;
    engine::List<engine::Ref<engine::Sprite>> OuterScope;
    /// Draws the held weapon; off while zoomed.
    engine::Ref<engine::Camera> WeaponCam;
    /// Receives the "Zoom" trigger while an enemy is under the crosshair.
    engine::Ref<engine::Animator> CrossAnim;
    /// The outer scope overlay and the inner crosshair (interface objects with an image).
    engine::Ref<engine::GameObject> CrossHairObject;
    engine::Ref<engine::GameObject> InnerCrossHair;
    engine::Ref<engine::GameObject> BlurObject;
    float unarmedCrosshairRange = 50;
    /// Layers 0, 13 and 18.
    int unarmedCrosshairMask = 270337;
    /// Found when it wakes: the main camera and the kit's player on this object.
    engine::Ref<engine::Transform> mainCamTransform;
    engine::Ref<kits::fps::FPSPlayer> player;
    /// Shown while auto-fire is on.
    engine::Ref<engine::GameObject> ClickImage;

    void Awake() override;
    void LateUpdate() override;

    /// Re-chooses the inner and outer pictures for the stored gun ("CurrentSelectedGun").
    void UpdateCrossHair();
    /// The auto-fire button: on (0) when it was not 0, else off (1).
    void FireAutio();
    /// Scene events: show a sprite in the inner crosshair, or in the outer scope overlay.
    void CustomCrossHair(engine::Ref<engine::Sprite> sprite);
    void CustomCrossHairOuter(engine::Ref<engine::Sprite> sprite);

    /// The faction under the crosshair after the last frame (0 for none).
    int LastFaction() const { return lastFaction_; }

    static void Reflect(engine::TypeBuilder<ColorCrosshairByTarget>& t);

private:
    int lastFaction_ = 0;
    // The collider under the crosshair last frame and its NPC: the crosshair mostly rests on one target,
    // and finding the NPC walks the object's children and parents.
    engine::Ref<engine::Collider> lastCollider_;
    engine::Ref<kits::fps::AI> lastNpc_;
    std::vector<engine::RaycastHit> hits_;
};
