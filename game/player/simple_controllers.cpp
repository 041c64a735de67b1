/*
 * Turns clicks, keys and input axes into actions on tanks, cameras and simple movable objects. The
 * dashboard button searches the scene for its tanks on a click, while the other components poll
 * their input in Update. Control keeps the selected camera mode and raises an event when it
 * changes; a CameraMode object wired to that event shows or hides itself. The two movers share one
 * pattern: Update reads two axes and passes them to a public ApplyInput.
 */
#include "game/player/simple_controllers.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/script_error.h"
#include "platform/kits/tank/tank_camera.h"
#include "platform/kits/tank/tank_gun.h"
#include "platform/kits/touch/touch_controls.h"

using kits::tank::TankController;
using kits::tank::TankGunController;

// --- Armour_UIDashboardButton ------------------------------------------------------------------------

void Armour_UIDashboardButton::OnClicked() {
    // Rebuilt from the scene on each click, so tanks spawned or removed since the last one are
    // accounted for.
    tankControllers.clear();
    for (TankController* c : engine::FindObjectsOfType<TankController>())
        tankControllers.push_back(c);
    // Limits Fire, Start and ChangeAmmunation to tanks that accept control and are not driven from
    // outside; Headlights does not use it.
    auto controllable = [](const TankController& c) { return c.canControl && !c.externalController; };
    switch (_buttonType) {
    case ButtonType::Fire:
        // The gun is looked up on the tank's own object, so a controllable tank needs its
        // TankGunController there and not on a child.
        for (auto& c : tankControllers)
            if (controllable(*c)) c->gameObject.GetComponent<TankGunController>()->Fire();
        break;
    case ButtonType::Start:
        // Toggles each tank by its own state: with one engine running and one off, a click stops
        // the first and starts the second.
        for (auto& c : tankControllers) {
            if (!controllable(*c)) continue;
            if (!c->engineRunning)
                c->StartEngine();
            else
                c->engineRunning = false;
        }
        break;
    case ButtonType::Headlights:
        for (auto& c : tankControllers)
            c->headlightsOn = !c->headlightsOn;
        break;
    case ButtonType::ChangeCamera: {
        auto* camera = engine::FindObjectOfType<kits::tank::TankCamera>();
        if (!camera) throw engine::ScriptError("the scene has no tank main camera");
        camera->ChangeView();
        break;
    }
    case ButtonType::ChangeAmmunation:
        for (auto& c : tankControllers)
            if (controllable(*c)) c->gameObject.GetComponent<TankGunController>()->ChangeAmmunition();
        break;
    }
}

void Armour_UIDashboardButton::Reflect(engine::TypeBuilder<Armour_UIDashboardButton>& t) {
    t.Field("_buttonType", &Armour_UIDashboardButton::_buttonType)
        .Field("tankControllers", &Armour_UIDashboardButton::tankControllers)
        .Method("OnClicked", &Armour_UIDashboardButton::OnClicked);
}

// --- ControllerTransition ----------------------------------------------------------------------------

void ControllerTransition::EnableController() {
    // Components comes last, so its listeners run after the UI and camera listeners.
    UI.Invoke();
    Camera.Invoke();
    Components.Invoke();
}

void ControllerTransition::Update() {
    // Reads the touch kit's key state, unlike Control, which asks engine::Input. It tests for a
    // held key, so listeners must bear repeated calls: half a second at 60 frames per second
    // raises each event about 30 times.
    if (kits::touch::TouchControls::GetKey(SwitchKey)) EnableController();
}

void ControllerTransition::Reflect(engine::TypeBuilder<ControllerTransition>& t) {
    t.Field("SwitchKey", &ControllerTransition::SwitchKey)
        .Field("UI", &ControllerTransition::UI)
        .Field("Camera", &ControllerTransition::Camera)
        .Field("Components", &ControllerTransition::Components)
        .Method("EnableController", &ControllerTransition::EnableController);
}

// --- Control and CameraMode --------------------------------------------------------------------------

void CameraMode::ChangeMode(Mode m) {
    // An object with mode cam2 goes inactive on cam3 and returns on cam2, so the call has to reach
    // it while it is inactive.
    gameObject.SetActive(m == mode);
}

void CameraMode::Reflect(engine::TypeBuilder<CameraMode>& t) {
    t.Field("mode", &CameraMode::mode).Method("ChangeMode", &CameraMode::ChangeMode);
}

void Control::SetMode(CameraMode::Mode value) {
    // Keeps a held key from raising the event on each frame. It also means the starting mode is
    // not announced: SetMode(main) on a fresh Control does nothing.
    if (value == m_currentMode) return;
    // Stored before the event, so a listener that asks mode() sees the new value, and one that
    // sets the same value again returns at once instead of looping.
    m_currentMode = value;
    onModeChangeEvent.Invoke(value);
}

void Control::Update() {
    using engine::Input;
    using engine::KeyCode;
    // The keyboard itself, in this order, so that with several keys held the last wins (each change
    // announced).
    if (Input::GetKey(KeyCode::Escape)) SetMode(CameraMode::Mode::main);
    if (Input::GetKey(KeyCode::Space)) SetMode(CameraMode::Mode::orbit);
    // Key 3 gives Alpha0 + 3 and mode 3, cam3. With Escape and 3 both held, each frame announces
    // main and then cam3.
    for (int digit = 1; digit <= 9; ++digit)
        if (Input::GetKey(static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + digit)))
            SetMode(static_cast<CameraMode::Mode>(digit));
}

void Control::Reflect(engine::TypeBuilder<Control>& t) {
    // Writing "mode" goes through SetMode and announces the change; writing "m_currentMode" sets
    // the bare field without an event.
    t.Field("onModeChangeEvent", &Control::onModeChangeEvent)
        .Field("m_currentMode", &Control::m_currentMode)
        .Setter<CameraMode::Mode>("mode", [](Control& c, CameraMode::Mode m) { c.SetMode(m); });
}

// --- Move-and-turn controllers -----------------------------------------------------------------------

void PlayerControllerRigidBody::Start() {
    // Replaces a body assigned in the scene. ApplyInput uses rb unchecked, so Start must have run
    // and the body must sit on this same object.
    rb = GetComponent<engine::Rigidbody>();
}

void PlayerControllerRigidBody::ApplyInput(float moveInput, float turnInput) {
    // The push uses the heading from before this frame's turn. The turn is scaled by frame time:
    // rate 360, input 0.5 and a 0.02 s frame give 3.6 degrees.
    rb->AddForce(transform.Forward() * (moveInput * moveRate));
    transform.Rotate({0, rotationRate * turnInput * engine::Time::DeltaTime(), 0});
}

void PlayerControllerRigidBody::Update() {
    ApplyInput(engine::Input::GetAxis(MoveInputAxis), engine::Input::GetAxis(TurnInputAxis));
}

void PlayerControllerRigidBody::Reflect(engine::TypeBuilder<PlayerControllerRigidBody>& t) {
    t.Field("MoveInputAxis", &PlayerControllerRigidBody::MoveInputAxis)
        .Field("TurnInputAxis", &PlayerControllerRigidBody::TurnInputAxis)
        .Field("rotationRate", &PlayerControllerRigidBody::rotationRate)
        .Field("moveRate", &PlayerControllerRigidBody::moveRate)
        .Field("rb", &PlayerControllerRigidBody::rb);
}

void PlayerControllerTransform::ApplyInput(float moveInput, float turnInput) {
    // Sets the position directly, without a rigid body or frame time: moveSpeed 2 at half input is
    // 1 metre a frame, or 60 metres a second at 60 frames.
    transform.Translate({0, 0, moveInput * moveSpeed});
    transform.Rotate({0, rotationRate * turnInput * engine::Time::DeltaTime(), 0});
}

void PlayerControllerTransform::Update() {
    // A call to ApplyInput from elsewhere in the same frame adds to this one and does not replace
    // it.
    ApplyInput(engine::Input::GetAxis(MoveInputAxis), engine::Input::GetAxis(TurnInputAxis));
}

void PlayerControllerTransform::Reflect(engine::TypeBuilder<PlayerControllerTransform>& t) {
    t.Field("MoveInputAxis", &PlayerControllerTransform::MoveInputAxis)
        .Field("TurnInputAxis", &PlayerControllerTransform::TurnInputAxis)
        .Field("rotationRate", &PlayerControllerTransform::rotationRate)
        .Field("moveSpeed", &PlayerControllerTransform::moveSpeed);
}
