#pragma once
// LevelManager: turns the stored level choice into the level played. The gameplay scene holds every level
// (one inactive root object each) and two sky set-ups; as the scene wakes the manager activates the
// chosen level and its sky, switches the tank interface, starts tank levels in their tank view and
// announces the level start. Level scripts call its few operations through scene events.

#include <string>

#include "game/framework/kv_behaviour.h"
#include "platform/engine/assets/asset_types.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/global_instance.h"
#include "platform/engine/core/list.h"
#include "platform/engine/math/math.h"
#include "platform/engine/ui/selectables.h"

/// One sky and lighting set-up (a plain record owned by the LevelManager that lists it).
struct CustomTimeSpan {
    /// Label for designers.
    std::string Name;
    /// The ambient sky colour it applies.
    engine::Color SkyColor = engine::Color::White;
    /// Its light rig, activated when the set-up is applied.
    engine::Ref<engine::GameObject> Light;
    engine::Ref<engine::Material> Skybox;

    static void Reflect(engine::TypeBuilder<CustomTimeSpan>& t);
};

class LevelManager : public Kv::Kv_Behaviour, public engine::GlobalInstance<LevelManager> {
public:
    /// Two set-ups: 0 (night: level index 3, or every level with Night set) and 1 (the others).
    engine::List<CustomTimeSpan> Modes;
    /// Root object of each level, by zero-based level index.
    engine::List<engine::Ref<engine::GameObject>> LevelsObject;
    /// Set: the stored level is played; clear: CurrentTestLevel is (the designers' test switch).
    bool Enable = true;
    /// Forces set-up 0 for every level.
    bool Night = false;
    /// The level played when Enable is clear.
    int CurrentTestLevel = 0;
    /// The tank controls interface.
    engine::Ref<engine::GameObject> TankUI;
    /// Whether the tank interface may be shown; only ever cleared.
    bool TankActive = false;
    engine::Ref<engine::Button> TankViewSwitch1;
    engine::Ref<engine::Button> TankViewSwitch2;

    void Awake() override;

    void TankOff();
    /// Runs the first tank view switch's click listeners, as if it were pressed.
    void Func1();
    void Func2();
    void BuildingDestroyAchievement();
    void SafeLanding();
    void Blast();
    /// Applies the sky set-up of the stored level.
    void DayNightSwitch();
    /// Applies the sky set-up of CurrentTestLevel.
    void DayNightSwitchCustom();

    /// Levels 4, 6, 7 and 10 start in the tank.
    static bool IsTankLevel(int levelIndex);

    static void Reflect(engine::TypeBuilder<LevelManager>& t);

private:
    void ApplySetUp(int level);
};
