/*
 * Turns named touch controls into the player's input for one frame. Start finds the player on the
 * same object and points its input at this component; after that Update rewrites the inherited
 * record fields in place and the kit reads them through that pointer. Stick values pass through
 * ApplyDeadzone, look values through AccelerateInput before it, and the results are added to
 * button or mouse values. The d-pad arrives as an axis, so four latches kept between frames turn
 * it into holds and one-frame presses. OnDestroy takes the pointer back.
 */
#include "game/player/input_control.h"

#include <cmath>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/time.h"
#include "platform/kits/touch/touch_controls.h"

using kits::fps::PlayerInput;
using kits::touch::TouchControls;

void InputControl::Reflect(engine::TypeBuilder<InputControl>& t) {
    // Record fields are members of the base; name the derived type so the builder takes them.
    auto field = [&t]<class M>(const char* name, M PlayerInput::*member) {
        // A pointer such as &PlayerInput::fireHold has the base class in its type, even when
        // written through the derived name. The cast to a derived member pointer is valid because
        // InputControl inherits the record.
        t.Field(name, static_cast<M InputControl::*>(member));
    };
    t.Field("PlayerComponent", &InputControl::PlayerComponent);
    field("fireHold", &PlayerInput::fireHold);
    field("firePress", &PlayerInput::firePress);
    field("reloadPress", &PlayerInput::reloadPress);
    field("fireModePress", &PlayerInput::fireModePress);
    field("jumpHold", &PlayerInput::jumpHold);
    field("jumpPress", &PlayerInput::jumpPress);
    field("crouchHold", &PlayerInput::crouchHold);
    field("proneHold", &PlayerInput::proneHold);
    field("sprintHold", &PlayerInput::sprintHold);
    field("zoomHold", &PlayerInput::zoomHold);
    field("zoomPress", &PlayerInput::zoomPress);
    field("leanLeftHold", &PlayerInput::leanLeftHold);
    field("leanRightHold", &PlayerInput::leanRightHold);
    field("useHold", &PlayerInput::useHold);
    field("usePress", &PlayerInput::usePress);
    field("usePressUp", &PlayerInput::usePressUp);
    field("toggleCameraHold", &PlayerInput::toggleCameraHold);
    field("toggleCameraDown", &PlayerInput::toggleCameraDown);
    field("grenadeHold", &PlayerInput::grenadeHold);
    field("deadzonePress", &PlayerInput::deadzonePress);
    field("meleePress", &PlayerInput::meleePress);
    field("flashlightPress", &PlayerInput::flashlightPress);
    field("holsterPress", &PlayerInput::holsterPress);
    field("dropPress", &PlayerInput::dropPress);
    field("bulletTimePress", &PlayerInput::bulletTimePress);
    field("moveHold", &PlayerInput::moveHold);
    field("movePress", &PlayerInput::movePress);
    field("throwHold", &PlayerInput::throwHold);
    field("helpPress", &PlayerInput::helpPress);
    field("menuPress", &PlayerInput::menuPress);
    field("pausePress", &PlayerInput::pausePress);
    field("selectNextPress", &PlayerInput::selectNextPress);
    field("selectPrevPress", &PlayerInput::selectPrevPress);
    field("selectGrenPress", &PlayerInput::selectGrenPress);
    field("selectWeap1Press", &PlayerInput::selectWeap1Press);
    field("selectWeap2Press", &PlayerInput::selectWeap2Press);
    field("selectWeap3Press", &PlayerInput::selectWeap3Press);
    field("selectWeap4Press", &PlayerInput::selectWeap4Press);
    field("selectWeap5Press", &PlayerInput::selectWeap5Press);
    field("selectWeap6Press", &PlayerInput::selectWeap6Press);
    field("selectWeap7Press", &PlayerInput::selectWeap7Press);
    field("selectWeap8Press", &PlayerInput::selectWeap8Press);
    field("selectWeap9Press", &PlayerInput::selectWeap9Press);
    field("selectWeap0Press", &PlayerInput::selectWeap0Press);
    field("mouseWheel", &PlayerInput::mouseWheel);
    field("leftHold", &PlayerInput::leftHold);
    field("rightHold", &PlayerInput::rightHold);
    field("forwardHold", &PlayerInput::forwardHold);
    field("backHold", &PlayerInput::backHold);
    field("moveXButton", &PlayerInput::moveXButton);
    field("moveYButton", &PlayerInput::moveYButton);
    // Declared in InputControl itself, like PlayerComponent and the latches, so it goes to the
    // builder without the cast.
    t.Field("deadzone", &InputControl::deadzone);
    field("moveInput", &PlayerInput::moveInput);
    field("lookInput", &PlayerInput::lookInput);
    field("moveX", &PlayerInput::moveX);
    field("moveY", &PlayerInput::moveY);
    field("lookX", &PlayerInput::lookX);
    field("lookY", &PlayerInput::lookY);
    field("xboxDpadLeftHold", &PlayerInput::xboxDpadLeftHold);
    field("xboxDpadRightHold", &PlayerInput::xboxDpadRightHold);
    field("xboxDpadUpHold", &PlayerInput::xboxDpadUpHold);
    field("xboxDpadDownHold", &PlayerInput::xboxDpadDownHold);
    field("xboxDpadLeftPress", &PlayerInput::xboxDpadLeftPress);
    field("xboxDpadRightPress", &PlayerInput::xboxDpadRightPress);
    field("xboxDpadUpPress", &PlayerInput::xboxDpadUpPress);
    field("xboxDpadDownPress", &PlayerInput::xboxDpadDownPress);
    t.Field("xbdpLstate", &InputControl::xbdpLstate)
        .Field("xbdpRstate", &InputControl::xbdpRstate)
        .Field("xbdpUstate", &InputControl::xbdpUstate)
        .Field("xbdpDstate", &InputControl::xbdpDstate)
        .Method("MoveHold", &InputControl::MoveHold)
        .Method("AccelerateInput", &InputControl::AccelerateInput)
        .ExecutionOrder(-100); // before every kit component: the kit reads the record in the same frame
}

// If the object has no player, PlayerComponent stays empty and Update leaves early each frame.
void InputControl::Start() {
    PlayerComponent = GetComponent<kits::fps::PlayerBase>();
    // The player gets a plain pointer to this component, which is why OnDestroy has to clear it.
    if (PlayerComponent) PlayerComponent->input = this;
}

void InputControl::OnDestroy() {
    // The player's input may have been pointed at another record since Start. Comparing with this
    // first keeps that newer record in place.
    if (PlayerComponent && PlayerComponent->input == this) PlayerComponent->input = nullptr;
}

// While Update returns early, for a missing or restarting player, it doesn't reach its own
// sprintHold line, so a value set here stays until the next full update.
void InputControl::MoveHold(bool value) {
    sprintHold = value;
}

// The factors 0.125 and 8 cancel out, and only one of the two inputs goes through fabs, so the
// sign survives. With a smoothed frame time of 1/60, 0.5 gives 0.25, -0.5 gives -0.25 and 1 gives
// 1. At 1/30 these results double, so a full push can exceed 1.
float InputControl::AccelerateInput(float input) {
    // Kept in the game's own factoring; it equals input · |input| · 60 · s.
    return input * 0.125f * (std::fabs(input) * 8.0f) * engine::Time::SmoothDeltaTime() * 60.0f;
}

// Works on the length of the stick vector, not on each axis, so the direction is kept. Past the
// dead zone the length is rescaled to start from 0 instead of jumping: with deadzone 0.2, a length
// of 0.2 gives 0, 0.6 gives 0.4 / 0.8 = 0.5, and 1 gives 1. The deadzone must stay below 1,
// because 1 - deadzone is the divisor. Lengths above 1 are not cut here.
engine::Vector2 InputControl::ApplyDeadzone(engine::Vector2 v) const {
    float m = engine::Length(v);
    if (m < deadzone) return {0, 0};
    // Normalized keeps a centred stick at (0, 0) when the dead zone is 0.
    return engine::Normalized(v) * ((m - deadzone) / (1 - deadzone));
}

void InputControl::Update() {
    kits::fps::PlayerBase* player = PlayerComponent.Get();
    // The null test must come first, since restarting is read through the pointer. On this path
    // only fireHold is cleared, so a held trigger doesn't carry on through a restart; the other
    // fields and the latches keep their values from the last full update.
    if (!player || player->restarting) {
        fireHold = false;
        return;
    }

    leftHold = TouchControls::GetButton("Left");
    rightHold = TouchControls::GetButton("Right");
    forwardHold = TouchControls::GetButton("Forward");
    backHold = TouchControls::GetButton("Back");

    // Opposite buttons cancel out: left alone gives -1, right alone gives 1, and both or neither
    // give 0. The line below does the same with forward as the positive direction.
    moveXButton = leftHold && !rightHold ? -1.0f : rightHold && !leftHold ? 1.0f : 0.0f;
    moveYButton = forwardHold && !backHold ? 1.0f : backHold && !forwardHold ? -1.0f : 0.0f;

    moveInput =
        ApplyDeadzone({TouchControls::GetAxis("Joystick Move X"), TouchControls::GetAxis("Joystick Move Y")});
    // The curve runs before the dead zone, so the dead zone is measured on the curved value. At a
    // frame time of 1/60 and deadzone 0.2, a single-axis push of 0.6 becomes 0.36 and then 0.16 /
    // 0.8 = 0.2, and the stick has to pass about 0.45 before the view turns. Longer frames raise
    // the curved value and so lower that threshold.
    lookInput = ApplyDeadzone({AccelerateInput(TouchControls::GetAxis("Joystick Look X")),
                               AccelerateInput(TouchControls::GetAxis("Joystick Look Y"))});

    // Buttons and stick add up, so the sum needs a limit: right button plus stick 0.5 is 1.5 and
    // becomes 1, while left button plus stick 0.4 gives -0.6. Each axis is limited separately, so
    // a diagonal can be longer than 1.
    moveX = engine::Clamp(moveXButton + moveInput.x, -1.0f, 1.0f);
    moveY = engine::Clamp(moveYButton + moveInput.y, -1.0f, 1.0f);
    // Look is left without a limit, so a fast mouse movement is passed on in full.
    lookX = TouchControls::GetAxisRaw("Mouse X") + lookInput.x;
    lookY = TouchControls::GetAxisRaw("Mouse Y") + lookInput.y;

    // The triggers are axes and count as held above 0.1, not at 0.1 itself. They feed only the
    // holds: firePress and zoomPress further down read the buttons alone.
    fireHold = TouchControls::GetAxisRaw("Xbox R Trigger") > 0.1f || TouchControls::GetButton("Fire");
    zoomHold = TouchControls::GetAxisRaw("Xbox L Trigger") > 0.1f || TouchControls::GetButton("Zoom");

    // The d-pad axis is read again for each test, as the game always did.
    if (TouchControls::GetAxis("Xbox Dpad X") > 0) {
        xboxDpadLeftHold = false;
        xboxDpadRightHold = true;
        // Dropping the opposite latch lets a direct flip from right to left count as a new press,
        // even with no centred frame between them.
        xbdpLstate = false;
        // The latch remembers that this push was already reported. In the first frame it is false,
        // so press becomes true and the latch is set; in the second frame it is true, so press
        // goes back to false. The hold flag is true in both frames.
        if (xbdpRstate) {
            xboxDpadRightPress = false;
        } else {
            xboxDpadRightPress = true;
            xbdpRstate = true;
        }
    } else if (TouchControls::GetAxis("Xbox Dpad X") < 0) {
        xboxDpadRightHold = false;
        xboxDpadLeftHold = true;
        xbdpRstate = false;
        if (xbdpLstate) {
            xboxDpadLeftPress = false;
        } else {
            xboxDpadLeftPress = true;
            xbdpLstate = true;
        }
    } else {
        // Only an axis value of exactly 0 gets here. Clearing both latches arms the next push in
        // either direction.
        xboxDpadLeftHold = xboxDpadRightHold = false;
        xboxDpadLeftPress = xboxDpadRightPress = false;
        xbdpLstate = xbdpRstate = false;
    }

    // Vertical uses the same scheme with up as positive. Its latches are separate from the
    // horizontal ones, so a diagonal push can report one press on each axis in the same frame.
    if (TouchControls::GetAxis("Xbox Dpad Y") > 0) {
        xboxDpadDownHold = false;
        xboxDpadUpHold = true;
        xbdpDstate = false;
        if (xbdpUstate) {
            xboxDpadUpPress = false;
        } else {
            xboxDpadUpPress = true;
            xbdpUstate = true;
        }
    } else if (TouchControls::GetAxis("Xbox Dpad Y") < 0) {
        xboxDpadUpHold = false;
        xboxDpadDownHold = true;
        xbdpUstate = false;
        if (xbdpDstate) {
            xboxDpadDownPress = false;
        } else {
            xboxDpadDownPress = true;
            xbdpDstate = true;
        }
    } else {
        xboxDpadUpHold = xboxDpadDownHold = false;
        xboxDpadUpPress = xboxDpadDownPress = false;
        xbdpUstate = xbdpDstate = false;
    }

    mouseWheel = TouchControls::GetAxis("Mouse Scroll Wheel");

    // From here on, fields for held controls read GetButton and fields for presses read
    // GetButtonDown; Use has a release flag from GetButtonUp as well. The strings are the lookup
    // keys, and some differ from their field, such as "Throw Grenade" for grenadeHold, so a
    // renamed control must be changed here too.
    firePress = TouchControls::GetButtonDown("Fire");
    zoomPress = TouchControls::GetButtonDown("Zoom");
    reloadPress = TouchControls::GetButtonDown("Reload");
    fireModePress = TouchControls::GetButtonDown("Fire Mode");
    jumpHold = TouchControls::GetButton("Jump");
    jumpPress = TouchControls::GetButtonDown("Jump");
    crouchHold = TouchControls::GetButton("Crouch");
    proneHold = TouchControls::GetButton("Prone");
    sprintHold = TouchControls::GetButton("Sprint");
    leanLeftHold = TouchControls::GetButton("Lean Left");
    leanRightHold = TouchControls::GetButton("Lean Right");
    useHold = TouchControls::GetButton("Use");
    usePress = TouchControls::GetButtonDown("Use");
    usePressUp = TouchControls::GetButtonUp("Use");
    toggleCameraHold = TouchControls::GetButton("Toggle Camera");
    toggleCameraDown = TouchControls::GetButtonDown("Toggle Camera");
    grenadeHold = TouchControls::GetButton("Throw Grenade");
    meleePress = TouchControls::GetButtonDown("Melee Attack");
    flashlightPress = TouchControls::GetButtonDown("Toggle Flashlight");
    holsterPress = TouchControls::GetButtonDown("Holster Weapon");
    dropPress = TouchControls::GetButtonDown("Drop Weapon");
    bulletTimePress = TouchControls::GetButtonDown("Bullet Time");
    deadzonePress = TouchControls::GetButtonDown("Toggle Deadzone Aiming");
    helpPress = TouchControls::GetButtonDown("Help");
    menuPress = TouchControls::GetButtonDown("Main Menu");
    pausePress = TouchControls::GetButtonDown("Pause");
    selectNextPress = TouchControls::GetButtonDown("Select Next Weapon");
    selectPrevPress = TouchControls::GetButtonDown("Select Previous Weapon");
    selectGrenPress = TouchControls::GetButtonDown("Select Next Grenade");
    selectWeap1Press = TouchControls::GetButtonDown("Select Weapon 1");
    selectWeap2Press = TouchControls::GetButtonDown("Select Weapon 2");
    selectWeap3Press = TouchControls::GetButtonDown("Select Weapon 3");
    selectWeap4Press = TouchControls::GetButtonDown("Select Weapon 4");
    selectWeap5Press = TouchControls::GetButtonDown("Select Weapon 5");
    selectWeap6Press = TouchControls::GetButtonDown("Select Weapon 6");
    selectWeap7Press = TouchControls::GetButtonDown("Select Weapon 7");
    selectWeap8Press = TouchControls::GetButtonDown("Select Weapon 8");
    selectWeap9Press = TouchControls::GetButtonDown("Select Weapon 9");
    selectWeap0Press = TouchControls::GetButtonDown("Select Weapon 0");
}
