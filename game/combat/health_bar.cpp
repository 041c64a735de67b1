#include "game/combat/health_bar.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"

void HealthBar::Start() {
    player = engine::Engine::Current().FindObjectOfType<kits::fps::FPSPlayer>();
    healthBar = GetComponent<engine::Image>();
}

void HealthBar::Update() {
    // Without a player an empty reference ends the callback with its one error line.
    oldHealth = player->hitPoints;
    healthBar->SetFillAmount(oldHealth / 100.0f);
}

void HealthBar::Reflect(engine::TypeBuilder<HealthBar>& t) {
    t.Field("healthBar", &HealthBar::healthBar)
        .Field("oldHealth", &HealthBar::oldHealth)
        .Field("player", &HealthBar::player);
}
