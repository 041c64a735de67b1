/*
 * Sets up the chosen level when the scene wakes: its root object, sky and light, tank interface,
 * start event and sound. The Enable switch picks between the stored level and CurrentTestLevel for
 * the root object and the sky, which both go through ApplySetUp. The remaining methods are small
 * steps called by name or from scene events, mostly logging and reporting an achievement.
 */
#include "game/flow/level_manager.h"

#include "game/flow/keys.h"
#include "game/flow/sound_rule.h"
#include "game/services/achievements.h"
#include "game/services/game_ids.h"
#include "platform/engine/log/log.h"
#include "platform/engine/render/lighting.h"
#include "platform/engine/settings/settings.h"
#include "platform/services/services.h"

namespace {
constexpr int kNightLevel = 3;
constexpr int kTankUiLevel = 6;
constexpr int kNightSetUp = 0;
constexpr int kDaySetUp = 1;
} // namespace

void CustomTimeSpan::Reflect(engine::TypeBuilder<CustomTimeSpan>& t) {
    t.Field("Name", &CustomTimeSpan::Name)
        .Field("SkyColor", &CustomTimeSpan::SkyColor)
        .Field("Light", &CustomTimeSpan::Light)
        .Field("Skybox", &CustomTimeSpan::Skybox);
}

bool LevelManager::IsTankLevel(int levelIndex) {
    return levelIndex == 4 || levelIndex == 6 || levelIndex == 7 || levelIndex == 10;
}

void LevelManager::Awake() {
    // The tank steps and the analytics event follow the stored level even when Enable is clear.
    if (IsTankLevel(engine::Settings::GetInt(keys::LevelSelected, 0))) {
        // Func1 is requested by its name, so the string must follow any renaming. It runs a second
        // later, after the rest of Awake has activated the level.
        Invoke("Func1", 1);
        ReportAchievement(GameIds::Achievements::achievement_kill_five_enemies);
        engine::Log::Info("Tank Level");
    }
    if (Enable) {
        // The stored number indexes the list directly, so LevelsObject needs an entry for each
        // level that can be stored, including survival at index 10.
        LevelsObject[engine::Settings::GetInt(keys::LevelSelected, 0)]->SetActive(true);
        DayNightSwitch();
    } else {
        LevelsObject[CurrentTestLevel]->SetActive(true);
        DayNightSwitchCustom();
    }
    // Both conditions must hold, otherwise the interface is switched off. Level index 7 is a tank
    // level too, yet it gets no interface here; index 6 gets it only with TankActive set.
    TankUI->SetActive(engine::Settings::GetInt(keys::LevelSelected, 0) == kTankUiLevel && TankActive);
    services::Services::Analytics().LevelStart(engine::Settings::GetInt(keys::LevelSelected, 0));
    ApplySoundSetting(engine::Settings::GetString(keys::Audio, keys::words::On));
}

void LevelManager::TankOff() {
    // Changes the flag alone; Awake reads it once, so this call does not itself hide an interface
    // already shown.
    TankActive = false;
}

void LevelManager::Func1() {
    TankViewSwitch1->onClick.Invoke();
    engine::Log::Info("Tank Func1");
}

void LevelManager::Func2() {
    TankViewSwitch2->onClick.Invoke();
    engine::Log::Info("Tank Func2");
}

void LevelManager::BuildingDestroyAchievement() {
    engine::Log::Info("Building Destroy Achievement");
    ReportAchievement(GameIds::Achievements::achievement_complete_five_levels);
}

void LevelManager::SafeLanding() {
    engine::Log::Info("Safe Landing");
    ReportAchievement(GameIds::Achievements::achievement_kill_twenty_enemies);
}

void LevelManager::Blast() {
    engine::Log::Info("Blast");
    ReportAchievement(GameIds::Achievements::achievement_kill_five_enemies);
}

void LevelManager::DayNightSwitch() {
    ApplySetUp(engine::Settings::GetInt(keys::LevelSelected, 0));
}

void LevelManager::DayNightSwitchCustom() {
    ApplySetUp(CurrentTestLevel);
}

// Either condition selects the night entry: level index 3 uses Modes[0] even with Night clear,
// while index 5 uses Modes[1] unless Night is set. Modes therefore needs both entries, each with
// its Light assigned.
void LevelManager::ApplySetUp(int level) {
    // The other set-up's light rig is left as the scene has it (inactive).
    const CustomTimeSpan& mode = Modes[level == kNightLevel || Night ? kNightSetUp : kDaySetUp];
    engine::RenderSettings::SetSkybox(mode.Skybox.Get());
    mode.Light->SetActive(true);
    engine::RenderSettings::SetAmbientSkyColor(mode.SkyColor);
}

// Func1 has to stay listed, as Awake schedules it by name. IsTankLevel and ApplySetUp are called
// only directly from code here and are left out.
void LevelManager::Reflect(engine::TypeBuilder<LevelManager>& t) {
    t.Field("Modes", &LevelManager::Modes)
        .Field("LevelsObject", &LevelManager::LevelsObject)
        .Field("Enable", &LevelManager::Enable)
        .Field("Night", &LevelManager::Night)
        .Field("CurrentTestLevel", &LevelManager::CurrentTestLevel)
        .Field("TankUI", &LevelManager::TankUI)
        .Field("TankActive", &LevelManager::TankActive)
        .Field("TankViewSwitch1", &LevelManager::TankViewSwitch1)
        .Field("TankViewSwitch2", &LevelManager::TankViewSwitch2)
        .Method("TankOff", &LevelManager::TankOff)
        .Method("Func1", &LevelManager::Func1)
        .Method("Func2", &LevelManager::Func2)
        .Method("BuildingDestroyAchievement", &LevelManager::BuildingDestroyAchievement)
        .Method("SafeLanding", &LevelManager::SafeLanding)
        .Method("Blast", &LevelManager::Blast)
        .Method("DayNightSwitch", &LevelManager::DayNightSwitch)
        .Method("DayNightSwitchCustom", &LevelManager::DayNightSwitchCustom);
}
