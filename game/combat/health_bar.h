#pragma once
// HealthBar: the on-foot player's hit points as the fill of the interface image on its own object. The
// bar is scaled to 100 hit points whatever the player's maximum (the image clamps the fill to 0..1), so a
// tougher player shows a full bar until it drops below 100.

#include "game/framework/kv_behaviour.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/ui/graphics.h"
#include "platform/kits/fps/player.h"

class HealthBar : public Kv::Kv_Behaviour {
public:
    /// The image on this object; found at start.
    engine::Ref<engine::Image> healthBar;
    /// The last value shown.
    float oldHealth = -512;
    /// The first-person kit's player; found in the loaded scenes at start.
    engine::Ref<kits::fps::FPSPlayer> player;

    void Start() override;
    /// Fill = hit points / 100, every frame.
    void Update() override;

    static void Reflect(engine::TypeBuilder<HealthBar>& t);
};
