#pragma once
// AnalyticsManager: a custom analytics event for every press of a listed button, named exactly like the
// pressed button's object. The rest of the game's events are sent where they happen (the flow, the menu,
// the level setup, the mission's skin painting); docs/architecture.md lists the catalogue.

#include "game/framework/kv_behaviour.h"
#include "platform/engine/core/list.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/ui/selectables.h"

class AnalyticsManager : public Kv::Kv_Behaviour {
public:
    /// The buttons whose presses are reported.
    engine::List<engine::Ref<engine::Button>> Buttons;

    /// Adds AnalyticsEvent to every listed button's clicks, after what the scene binds there.
    void Awake() override;
    /// A custom event named after the object the interface has selected (the button just pressed).
    void AnalyticsEvent();

    static void Reflect(engine::TypeBuilder<AnalyticsManager>& t);
};
