/*
 * Small independent components, each acting on its own object or on one it refers to. Most are
 * called by buttons through their reflected methods; ClickSound hooks itself to its button on
 * wake, while CloseButton and IgnoreListenerBehaviour act whenever they are enabled. ClickSound
 * alone depends on another game component: it borrows the audio source and clip from the
 * MenuManager, so its button needs one at the time of the click.
 */
#include "game/menu/interface_utilities.h"

#include "game/flow/keys.h"
#include "game/menu/menu_manager.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/random.h"
#include "platform/engine/settings/settings.h"
#include "platform/engine/ui/graphics.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/selectables.h"

// --- CanvasGroupManager ---------------------------------------------------------------------------------

void CanvasGroupManager::ActivateGroup() {
    // Dereferenced at once, so the object must carry a CanvasGroup; the same holds in
    // DeactiveGroup.
    engine::CanvasGroup& group = *GetComponent<engine::CanvasGroup>();
    group.alpha = 1;
    group.interactable = true;
    group.blocksRaycasts = true;
}

void CanvasGroupManager::DeactiveGroup() {
    engine::CanvasGroup& group = *GetComponent<engine::CanvasGroup>();
    // Alpha alone would leave an invisible group that still takes clicks, so the two input flags
    // change along with it. The object itself stays active, and its components keep running.
    group.alpha = 0;
    group.interactable = false;
    group.blocksRaycasts = false;
}

void CanvasGroupManager::Reflect(engine::TypeBuilder<CanvasGroupManager>& t) {
    t.Method("ActivateGroup", &CanvasGroupManager::ActivateGroup)
        .Method("DeactiveGroup", &CanvasGroupManager::DeactiveGroup);
}

// --- ClickSound -----------------------------------------------------------------------------------------

void ClickSound::Awake() {
    // Through a reference: the button may outlive this component.
    GetComponent<engine::Button>()->onClick.AddListener([self = engine::Ref<ClickSound>(this)] {
        if (self) self->Play();
    });
}

void ClickSound::Play() {
    // Looked up on each click and not kept from Awake, so the order in which this component and
    // the MenuManager wake does not matter.
    MenuManager& menu = *MenuManager::Instance();
    menu.Source->PlayOneShot(menu.ClickSound.Get());
}

void ClickSound::Reflect(engine::TypeBuilder<ClickSound>& t) {
    t.Method("Play", &ClickSound::Play);
}

// --- CloseButton ----------------------------------------------------------------------------------------

void CloseButton::OnEnable() {
    // The string names the method registered in Reflect, so a rename has to change both.
    Invoke("Activate", 2);
}

void CloseButton::Activate() {
    // The target is only switched on here. It has to start out inactive in the scene for the delay
    // to be visible.
    Ref->SetActive(true);
}

void CloseButton::Reflect(engine::TypeBuilder<CloseButton>& t) {
    t.Field("Ref", &CloseButton::Ref).Method("Activate", &CloseButton::Activate);
}

// --- PanelDeactive --------------------------------------------------------------------------------------

void PanelDeactive::Exit() {
    gameObject.SetActive(false);
}

void PanelDeactive::Reflect(engine::TypeBuilder<PanelDeactive>& t) {
    t.Method("Exit", &PanelDeactive::Exit);
}

// --- Swap -----------------------------------------------------------------------------------------------

void Swap::SwapImg() {
    engine::Image& image = *GetComponent<engine::Image>();
    // The upper bound is exclusive: with three images the draw gives 0, 1 or 2. Draws are
    // independent, so the same picture can come up twice in a row.
    image.sprite = Images[engine::Random::Range(0, Images.Length())];
}

void Swap::Reflect(engine::TypeBuilder<Swap>& t) {
    t.Field("Images", &Swap::Images).Method("SwapImg", &Swap::SwapImg);
}

// --- IgnoreListenerBehaviour ----------------------------------------------------------------------------

void IgnoreListenerBehaviour::OnEnable() {
    // A missing key counts as "On", so the source also plays through pauses before the setting has
    // ever been stored.
    if (engine::Settings::GetString(keys::Audio, keys::words::On) == keys::words::On)
        GetComponent<engine::AudioSource>()->ignoreListenerPause = true;
}
