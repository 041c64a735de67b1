#pragma once
// One-purpose interface components that menus and in-mission interfaces place on their objects: a group
// shown or hidden, a button's click sound, a close button that comes in after a panel opens, a panel that
// closes itself, a random picture, and a sound source that plays on through listener pauses.

#include "game/framework/kv_behaviour.h"
#include "platform/engine/assets/asset_types.h"
#include "platform/engine/core/list.h"
#include "platform/engine/core/reflection.h"

/// Shows or hides the CanvasGroup on its own object, input included.
class CanvasGroupManager : public Kv::Kv_Behaviour {
public:
    /// Alpha 1, interactable, blocks pointer rays.
    void ActivateGroup();
    /// Alpha 0, not interactable, lets pointer rays through.
    void DeactiveGroup();
    static void Reflect(engine::TypeBuilder<CanvasGroupManager>& t);
};

/// Makes every click of the button on its own object play the menu's click sound.
class ClickSound : public Kv::Kv_Behaviour {
public:
    /// Adds Play to the click event of the button on this object.
    void Awake() override;
    /// MenuManager.Instance's ClickSound, once, on its Source; a script error without a MenuManager.
    void Play();
    static void Reflect(engine::TypeBuilder<ClickSound>& t);
};

/// Brings in a close button 2 game seconds after its object is enabled.
class CloseButton : public Kv::Kv_Behaviour {
public:
    /// The object to activate.
    engine::Ref<engine::GameObject> Ref;

    /// Schedules Activate in game time: a panel opened during a pause shows it 2 s after the resume.
    void OnEnable() override;
    void Activate();
    static void Reflect(engine::TypeBuilder<CloseButton>& t);
};

/// A panel's close button target: deactivates its own object.
class PanelDeactive : public Kv::Kv_Behaviour {
public:
    void Exit();
    static void Reflect(engine::TypeBuilder<PanelDeactive>& t);
};

/// Shows one of its sprites, picked at random, on the Image of its own object.
class Swap : public Kv::Kv_Behaviour {
public:
    engine::List<engine::Ref<engine::Sprite>> Images;

    /// Each entry equally likely; an empty list is a script error.
    void SwapImg();
    static void Reflect(engine::TypeBuilder<Swap>& t);
};

/// Lets the AudioSource on its object play through listener pauses, only while the sound setting is on.
class IgnoreListenerBehaviour : public Kv::Kv_Behaviour {
public:
    /// Reads "Audio" each time the object is enabled; with "Off" the source is left as it is.
    void OnEnable() override;
};
