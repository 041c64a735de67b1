#pragma once
// Small scene components designers wire to buttons, keys and events: the tank dashboard button, the
// key-held relay to another controller, the numbered camera-mode switch and the two move-and-turn
// controllers.

#include "game/framework/kv_behaviour.h"
#include "platform/engine/core/input.h"
#include "platform/engine/core/list.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/core/scene_event.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/kits/tank/tank_controller.h"

/// An on-screen tank dashboard button acting on every tank-kit vehicle in the scene.
class Armour_UIDashboardButton : public Kv::Kv_Behaviour {
public:
    enum class ButtonType : int {
        Fire = 0,
        Start = 1,
        Headlights = 2,
        ChangeCamera = 3,
        ChangeAmmunation = 4
    };

    ButtonType _buttonType = ButtonType::Fire;
    /// Filled afresh on every click.
    engine::List<engine::Ref<kits::tank::TankController>> tankControllers;

    void OnClicked();

    static void Reflect(engine::TypeBuilder<Armour_UIDashboardButton>& t);
};

/// Hands control on: while SwitchKey is held, raises UI, Camera and Components, every frame.
class ControllerTransition : public Kv::Kv_Behaviour {
public:
    engine::KeyCode SwitchKey = engine::KeyCode::None;
    engine::SceneEvent UI;
    engine::SceneEvent Camera;
    engine::SceneEvent Components;

    void EnableController();
    void Update() override;

    static void Reflect(engine::TypeBuilder<ControllerTransition>& t);
};

/// Shows its object only while its own mode is the selected one.
class CameraMode : public Kv::Kv_Behaviour {
public:
    enum class Mode : int { orbit = -1, main = 0, cam1, cam2, cam3, cam4, cam5, cam6, cam7, cam8, cam9 };

    Mode mode = Mode::main;

    void ChangeMode(Mode m);

    static void Reflect(engine::TypeBuilder<CameraMode>& t);
};

/// Holds the current camera mode and announces changes; keys select modes.
class Control : public Kv::Kv_Behaviour {
public:
    engine::SceneEventArg<CameraMode::Mode> onModeChangeEvent;
    CameraMode::Mode m_currentMode = CameraMode::Mode::main;

    CameraMode::Mode mode() const { return m_currentMode; }
    /// A different value is stored and announced; the current one does nothing.
    void SetMode(CameraMode::Mode value);
    void Update() override;

    static void Reflect(engine::TypeBuilder<Control>& t);
};

/// Pushes its rigid body forward and turns its object by two named input axes.
class PlayerControllerRigidBody : public Kv::Kv_Behaviour {
public:
    std::string MoveInputAxis = "Vertical";
    std::string TurnInputAxis = "Horizontal";
    /// Degrees per second at full turn input.
    float rotationRate = 360;
    /// Force at full move input.
    float moveRate = 10;
    engine::Ref<engine::Rigidbody> rb;

    void ApplyInput(float moveInput, float turnInput);
    void Start() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<PlayerControllerRigidBody>& t);
};

/// Moves its object by moveSpeed metres per frame (not per second) and turns it by two named axes.
class PlayerControllerTransform : public Kv::Kv_Behaviour {
public:
    std::string MoveInputAxis = "Vertical";
    std::string TurnInputAxis = "Horizontal";
    float rotationRate = 360;
    /// Metres per frame at full input.
    float moveSpeed = 2;

    void ApplyInput(float moveInput, float turnInput);
    void Update() override;

    static void Reflect(engine::TypeBuilder<PlayerControllerTransform>& t);
};
