/*
 * Turns presses of the listed buttons into custom analytics events. Waking subscribes one listener
 * per button, and all of them lead to AnalyticsEvent, which learns what was pressed from the event
 * system's current selection, not from the listener that fired.
 */
#include "game/services/analytics_manager.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/event_system.h"
#include "platform/services/services.h"

void AnalyticsManager::Awake() {
    for (const auto& button : Buttons) {
        engine::Ref<AnalyticsManager> self(this);
        // Contained like a bound listener: a manager gone since reads empty and sends nothing.
        button->onClick.AddListener([self] {
            if (self) self->AnalyticsEvent();
        });
    }
}

void AnalyticsManager::AnalyticsEvent() {
    engine::EventSystem* events = engine::EventSystem::Current();
    engine::GameObject* pressed = events ? events->CurrentSelectedGameObject() : nullptr;
    // The name is read through this pointer below, so a missing event system and an empty
    // selection both stop here.
    if (!pressed) engine::ThrowScriptError("AnalyticsEvent: no pressed button is selected");
    services::Services::Analytics().CustomEvent(services::AnalyticsEvent(pressed->Name()));
}

void AnalyticsManager::Reflect(engine::TypeBuilder<AnalyticsManager>& t) {
    t.Field("Buttons", &AnalyticsManager::Buttons).Method("AnalyticsEvent", &AnalyticsManager::AnalyticsEvent);
}
