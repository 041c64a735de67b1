/*
 * Connects the menu's sign-in area and an immediate-mode test panel to the games service. Neither
 * component stores whether the user is signed in: PlayServicesManager asks the service when it
 * switches its controls, and MainGui asks on each drawing pass that gets past its waiting check.
 * Sign-in answers through a callback, so both capture an engine reference to themselves and test
 * it before touching their own state. MainGui also holds a waiting flag that covers the time
 * between request and answer.
 */
#include "game/services/play_services_manager.h"

#include "game/flow/keys.h"
#include "game/services/achievements.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/settings/settings.h"
#include "platform/engine/ui/graphics.h"
#include "platform/engine/ui/gui.h"
#include "platform/services/services.h"

using engine::Settings;
using services::Services;

// --- PlayServicesManager ----------------------------------------------------------------------------------

bool PlayServicesManager::Authenticated() {
    return Services::Games().IsSignedIn();
}

void PlayServicesManager::Start() {
    // A missing key reads as 0, so a device without it takes this branch. The key is stored
    // without waiting for the answer, so a refused sign-in is not repeated automatically at the
    // next start.
    if (Settings::GetInt(keys::PlayGame, 0) != 1) {
        Services::Games().Activate();
        Settings::SetInt(keys::PlayGame, 1);
        SignIn();
    }
    // While a sign-in is still pending this shows the signed-out controls; the callback in SignIn
    // switches them once it succeeds.
    DataShowHide();
}

void PlayServicesManager::SignIn() {
    if (Authenticated()) return;
    // The service may answer after this manager is gone (a scene change): the reference then reads empty.
    engine::Ref<PlayServicesManager> self(this);
    Services::Games().SignIn([self](bool success) {
        // The service's pop-ups sit at the right edge on its own; the controls follow the new state.
        if (success && self) self->DataShowHide();
    });
}

void PlayServicesManager::DataShowHide() {
    // One reading drives all the toggles, so the sign-in and sign-out buttons are never both
    // switched on by the same call.
    const bool signedIn = Authenticated();
    SignInButton->SetActive(!signedIn);
    SignOutButton->SetActive(signedIn);
    UserInfo->SetActive(signedIn);
    if (signedIn)
        if (auto name = UserInfo->GetComponentInChildren<engine::Text>(true))
            name->text = Services::Games().UserName();
}

// Sets the signed-out controls directly instead of asking the service again, so the display does
// not depend on how soon the service reports the change.
void PlayServicesManager::SignOut() {
    Services::Games().SignOut();
    UserInfo->SetActive(false);
    SignOutButton->SetActive(false);
    SignInButton->SetActive(true);
}

void PlayServicesManager::ShowAchievementsUI() {
    if (Authenticated()) Services::Games().ShowAchievementsScreen();
}

void PlayServicesManager::UnlockAchievement(const std::string& id) {
    ReportAchievement(id);
}

void PlayServicesManager::UnlockAchievementIncremental(const std::string& id, int step) {
    if (Authenticated()) Services::Games().Increment(id, step, [](bool) {});
}

void PlayServicesManager::Reflect(engine::TypeBuilder<PlayServicesManager>& t) {
    t.Field("SignInButton", &PlayServicesManager::SignInButton)
        .Field("SignOutButton", &PlayServicesManager::SignOutButton)
        .Field("UserInfo", &PlayServicesManager::UserInfo)
        .Method("SignIn", &PlayServicesManager::SignIn)
        .Method("DataShowHide", &PlayServicesManager::DataShowHide)
        .Method("SignOut", &PlayServicesManager::SignOut)
        .Method("ShowAchievementsUI", &PlayServicesManager::ShowAchievementsUI)
        .Method("UnlockAchievement", &PlayServicesManager::UnlockAchievement)
        .Method("PostToCareerLeaderboard", &PlayServicesManager::PostToCareerLeaderboard)
        .Method("PostToEndlessLeaderboard", &PlayServicesManager::PostToEndlessLeaderboard)
        .Method("ShowLeaderboardUICareer", &PlayServicesManager::ShowLeaderboardUICareer)
        .Method("ShowLeaderboardUIEndless", &PlayServicesManager::ShowLeaderboardUIEndless)
        .Method("FirstCar", &PlayServicesManager::FirstCar)
        .Method("ResetAchievements", &PlayServicesManager::ResetAchievements);
}

// --- MainGui ------------------------------------------------------------------------------------------------

void MainGui::Start() {
    Services::Games().Activate();
}

// Compares exact texture names in list order, skipping empty slots, and the first match wins. An
// empty name and a name without a match both give null, which OnGUI answers with a text label.
const engine::Texture* MainGui::Picture(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (const auto& texture : ProfilePictures)
        if (texture && texture->Name() == name) return texture.Get();
    return nullptr;
}

void MainGui::OnGUI() {
    using engine::Gui;
    using engine::Rect;
    const float width = static_cast<float>(Gui::ScreenWidth());
    const float height = static_cast<float>(Gui::ScreenHeight());
    Gui::SetFontSize(static_cast<int>(height * FontSizeMult));
    Gui::Label(Rect{20, 20, width, height * 0.25f}, mStatusText);

    // The layout scales with the screen. At 1000 by 800 the button sits at (250, 80) and measures
    // 500 by 200; the picture is a 250 square at (375, 300), which leaves a gap of 20 below the
    // button.
    const Rect button{width * 0.25f, height * 0.1f, width * 0.5f, height * 0.25f};
    const Rect picture{button.x + button.width * 0.25f, button.y + button.height * 1.1f, button.width * 0.5f,
                       button.width * 0.5f};
    // The status label is already drawn, so its text stays visible during the wait, while leaving
    // here keeps the button from starting a second sign-in.
    if (mWaitingForAuth) return;

    services::GamesService& games = Services::Games();
    const bool signedIn = games.IsSignedIn();
    if (signedIn) {
        if (const engine::Texture* image = Picture(games.UserPicture()))
            Gui::DrawTexture(picture, image, engine::ScaleMode::ScaleToFit);
        else
            Gui::Label(picture, "No image available");
        mStatusText = "Ready";
    }
    if (!Gui::Button(button, signedIn ? "Sign Out" : "Authenticate")) return;
    if (signedIn) {
        mStatusText = "Signing out.";
        games.SignOut();
        return;
    }
    // Set before the request goes out: if the service answered within the call itself, setting the
    // flag afterwards would undo the callback's reset and leave the panel waiting.
    mWaitingForAuth = true;
    mStatusText = "Authenticating...";
    engine::Ref<MainGui> self(this);
    games.SignIn([self](bool success) {
        if (!self) return;
        self->mWaitingForAuth = false;
        self->mStatusText =
            success ? "Welcome " + services::Services::Games().UserName() : std::string("Authentication failed.");
    });
}

void MainGui::Reflect(engine::TypeBuilder<MainGui>& t) {
    t.Field("mWaitingForAuth", &MainGui::mWaitingForAuth)
        .Field("mStatusText", &MainGui::mStatusText)
        .Field("ProfilePictures", &MainGui::ProfilePictures);
}
