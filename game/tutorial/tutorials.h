#pragma once
// The control lessons: TutorialManager walks the on-foot player through five steps (move, sprint, fire,
// aim, reload), each completed only by doing it, with a two-second gap before the next panel;
// TankControlGuide shows the tank's on-screen controls one at a time, narrowing the tank joystick to the
// axis being taught; TankUIEnable keeps the tank interface in step with the level manager and closes the
// tank tutorial.

#include <string>

#include "game/flow/level_manager.h"
#include "game/framework/kv_behaviour.h"
#include "game/player/input_control.h"
#include "platform/engine/core/list.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/math/math.h"
#include "platform/engine/ui/graphics.h"

class TutorialManager : public Kv::Kv_Behaviour {
public:
    /// The shown step may be completed (cleared through each two-second gap).
    bool CanDoNextStep = false;
    engine::Ref<InputControl> Input;
    int CurrentActive = 0;
    /// One panel per step and the closing panel (index 5).
    engine::List<engine::Ref<engine::GameObject>> Panels;
    engine::List<std::string> Discriptions;
    engine::Ref<engine::Text> Info;
    engine::Ref<engine::GameObject> MainPanel;
    /// Objects carrying each step's tween animation.
    engine::List<engine::Ref<engine::GameObject>> AnimationTarget;

    void NextStep();
    /// Shows the current step; the delayed step after NextStep.
    void PerformAction();

    void Awake() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<TutorialManager>& t);

private:
    bool StepDone(int step) const;
    void Show();
};

class TankControlGuide : public Kv::Kv_Behaviour {
public:
    /// The tank's on-screen controls in teaching order; 0 and 2 carry the tank joystick.
    engine::List<engine::Ref<engine::GameObject>> AllButtons;
    engine::List<engine::Ref<engine::GameObject>> ButtonGuide;
    int CurrentActiveGuide = 0;
    engine::Vector2 Up{0, 70};
    engine::Vector2 Down{-70, 0};
    engine::Vector2 Both{-70, 70};

    /// Teaches the next control.
    void ShowGuide();

    void Awake() override;

    static void Reflect(engine::TypeBuilder<TankControlGuide>& t);

private:
    void SetRanges(int button, engine::Vector2 ranges);
};

class TankUIEnable : public Kv::Kv_Behaviour {
public:
    engine::Ref<LevelManager> Manager;
    engine::Ref<engine::GameObject> Tutorial;

    /// Remembers that the tank was used and closes the tank tutorial.
    void tutorialDone();

    void Update() override;

    static void Reflect(engine::TypeBuilder<TankUIEnable>& t);
};

/// Registers the lessons' components.
void RegisterTutorialTypes();
