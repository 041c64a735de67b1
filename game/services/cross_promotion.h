#pragma once
// Ads: the cross-promotion panel offering two other titles. With any internet reachability it shows 1.5 s
// of game time after it wakes, with one of its two tiles drawn at random.

#include <string_view>

#include "game/framework/kv_behaviour.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/list.h"
#include "platform/engine/core/reflection.h"

class Ads : public Kv::Kv_Behaviour {
public:
    // Store pages of the two promoted titles: configuration.
    static constexpr std::string_view kArmyFPSGameUrl = "market://details?id=com.example.armyfpsgame";
    static constexpr std::string_view kMilitaryGameUrl = "market://details?id=com.example.militarygame";

    /// The cross-promotion panel.
    engine::Ref<engine::GameObject> Ads_Panel;
    /// The tiles of the two promoted titles.
    engine::List<engine::Ref<engine::GameObject>> Obj;

    /// With any internet reachability, calls Activate 1.5 s later (game time).
    void Awake() override;
    /// Shows the panel and one tile: Obj[1] for an odd draw from 0..499, Obj[0] for an even one.
    void Activate();
    /// Opens the first promoted title's store page.
    void ArmyFPSGame();
    /// Opens the second promoted title's store page.
    void MilitaryGame();

    static void Reflect(engine::TypeBuilder<Ads>& t);
};
