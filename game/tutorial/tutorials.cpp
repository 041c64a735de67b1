/*
 * Runs the control lessons on foot and in the tank. TutorialManager cycles around one index: Show
 * presents step CurrentActive and raises CanDoNextStep, Update waits for the matching input, and
 * NextStep closes the panel, advances the index and schedules PerformAction, which calls Show
 * again. TankControlGuide advances by one control per ShowGuide call, with no input test of its
 * own. TankUIEnable copies the level manager's tank flag to the interface.
 */
#include "game/tutorial/tutorials.h"

#include "game/flow/keys.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/script_error.h"
#include "platform/engine/settings/settings.h"
#include "platform/kits/tank/tank_joystick.h"
#include "platform/kits/tween/tween_animation.h"

namespace {

// A target without the component raises an error that names the object, so callers can use the
// returned reference unchecked.
engine::TweenAnimation& AnimationOn(engine::GameObject& target) {
    auto* animation = target.TryGetComponent<engine::TweenAnimation>();
    if (!animation)
        throw engine::ScriptError("tutorial animation target '" + target.Name() + "' has no tween animation");
    return *animation;
}

} // namespace

// --- TutorialManager ---------------------------------------------------------------------------------

void TutorialManager::Awake() {
    // Nothing writes the key: the tutorial runs wherever a scene has one.
    if (engine::Settings::HasKey(keys::TutorialDone)) return;
    MainPanel->SetActive(true);
    Show();
}

// Needs an entry at CurrentActive in Panels, AnimationTarget and Discriptions alike. After the
// reload step the index is 5, so the closing panel needs a target and a text too.
void TutorialManager::Show() {
    const int i = CurrentActive;
    Panels[i]->SetActive(true);
    AnimationOn(*AnimationTarget[i]).Play();
    Info->text = Discriptions[i];
    // Raised last: if AnimationOn throws, the step cannot be completed.
    CanDoNextStep = true;
}

bool TutorialManager::StepDone(int step) const {
    const InputControl& in = *Input;
    switch (step) {
    case 0:
        return in.moveInput.x != 0 || in.moveInput.y != 0;
    case 1:
        return in.sprintHold;
    case 2:
        return in.firePress;
    case 3:
        return in.zoomPress;
    case 4:
        return in.reloadPress;
    default:
        return false;
    }
}

void TutorialManager::Update() {
    // In step order, re-reading the current step after each: one step at most per frame, since the
    // flag stays down until the next panel shows.
    for (int step = 0; step < 5; ++step) {
        // For example, a player who moves with sprint held finishes step 0, and CurrentActive
        // becomes 1 before the loop reaches step 1. The lowered flag is what stops sprint from
        // being ticked off before its panel has been seen.
        if (CurrentActive == step && CanDoNextStep && StepDone(step)) {
            CanDoNextStep = false;
            NextStep();
        }
    }
}

void TutorialManager::NextStep() {
    const int i = CurrentActive;
    Panels[i]->SetActive(false);
    AnimationOn(*AnimationTarget[i]).TogglePause();
    ++CurrentActive;
    // Invoke takes the method by name, so the string must match the one listed in Reflect. During
    // the gap CurrentActive already points at the next step.
    Invoke("PerformAction", 2);
}

void TutorialManager::PerformAction() {
    Show();
}

void TutorialManager::Reflect(engine::TypeBuilder<TutorialManager>& t) {
    using T = TutorialManager;
    t.Field("CanDoNextStep", &T::CanDoNextStep)
        .Field("Input", &T::Input)
        .Field("CurrentActive", &T::CurrentActive)
        .Field("Panels", &T::Panels)
        .Field("Discriptions", &T::Discriptions)
        .Field("Info", &T::Info)
        .Field("MainPanel", &T::MainPanel)
        .Field("AnimationTarget", &T::AnimationTarget)
        .Method("NextStep", &T::NextStep)
        .Method("PerformAction", &T::PerformAction);
}

// --- TankControlGuide --------------------------------------------------------------------------------

void TankControlGuide::SetRanges(int button, engine::Vector2 ranges) {
    engine::GameObject& control = *AllButtons[button];
    auto* stick = control.TryGetComponent<kits::tank::TankJoystick>();
    if (!stick) throw engine::ScriptError("tank control '" + control.Name() + "' has no tank joystick");
    stick->SetMovementRange(ranges);
}

void TankControlGuide::Awake() {
    // Gives the starting control its full travel, so CurrentActiveGuide must begin at a control
    // that has a joystick, as the default 0 does.
    SetRanges(CurrentActiveGuide, Both);
}

void TankControlGuide::ShowGuide() {
    const int g = CurrentActiveGuide;
    // Nothing writes the key either: the guide always teaches.
    if (!engine::Settings::HasKey(keys::TankGuideDone)) {
        // Both lists are hidden first, so one control and its guide remain whichever pair was
        // shown before. The index must be valid in both lists.
        for (auto& b : AllButtons)
            b->SetActive(false);
        for (auto& b : ButtonGuide)
            b->SetActive(false);
        AllButtons[g]->SetActive(true);
        ButtonGuide[g]->SetActive(true);
        // By default Up is (0, 70) and Down is (-70, 0), the two halves of Both, (-70, 70). The
        // other controls are left out because SetRanges throws on one without a joystick.
        if (g == 0) SetRanges(0, Up);
        if (g == 2) SetRanges(2, Down);
    }
    // Advances even when the key exists and nothing was shown.
    CurrentActiveGuide = g + 1;
}

void TankControlGuide::Reflect(engine::TypeBuilder<TankControlGuide>& t) {
    using T = TankControlGuide;
    t.Field("AllButtons", &T::AllButtons)
        .Field("ButtonGuide", &T::ButtonGuide)
        .Field("CurrentActiveGuide", &T::CurrentActiveGuide)
        .Field("Up", &T::Up)
        .Field("Down", &T::Down)
        .Field("Both", &T::Both)
        .Method("ShowGuide", &T::ShowGuide);
}

// --- TankUIEnable ------------------------------------------------------------------------------------

void TankUIEnable::tutorialDone() {
    engine::Settings::SetString(keys::TankUsed, keys::words::Done);
    Tutorial->SetActive(false);
}

void TankUIEnable::Update() {
    LevelManager& manager = *Manager;
    // Written on each Update, so an active state set directly on TankUI does not last; change
    // TankActive instead.
    manager.TankUI->SetActive(manager.TankActive);
}

void TankUIEnable::Reflect(engine::TypeBuilder<TankUIEnable>& t) {
    t.Field("Manager", &TankUIEnable::Manager)
        .Field("Tutorial", &TankUIEnable::Tutorial)
        .Method("tutorialDone", &TankUIEnable::tutorialDone);
}

void RegisterTutorialTypes() {
    auto& r = engine::TypeRegistry::Get();
    r.Register<TutorialManager, Kv::Kv_Behaviour>("TutorialManager");
    r.Register<TankControlGuide, Kv::Kv_Behaviour>("TankControlGuide");
    r.Register<TankUIEnable, Kv::Kv_Behaviour>("TankUIEnable");
}
