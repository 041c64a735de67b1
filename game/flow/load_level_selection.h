#pragma once
// LoadLevelSelection: the one flag the gameplay scene hands back to the menu. Its object survives scene
// loads; the next-level button sets the flag and the menu reads it as it wakes.

#include "game/framework/kv_behaviour.h"
#include "platform/engine/core/reflection.h"

class LoadLevelSelection : public Kv::Kv_Behaviour {
public:
    /// Set: the menu opens on its level panel. Never cleared once set (the menu relies on that).
    bool loadLevel = false;

    /// The surviving one; empty before any has woken.
    static engine::Ref<LoadLevelSelection> Find();

    /// The first to wake keeps its object across scene loads; a later one (a reloaded scene that also
    /// places one) removes its own object, so the flag lives in one place.
    void Awake() override;

    static void Reflect(engine::TypeBuilder<LoadLevelSelection>& t);

private:
    static inline engine::Ref<LoadLevelSelection> kept_;
};
