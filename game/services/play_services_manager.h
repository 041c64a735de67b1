#pragma once
// The games-service side the player sees. PlayServicesManager runs the menu's sign-in area: on the first
// start on a device it activates the client, stores "PlayGame" = 1 and signs in by itself; later starts
// only refresh the buttons, and the player signs in with the sign-in button. It also opens the
// achievements screen; the leaderboard entry points have no effect (no leaderboards are in use).
// MainGui is a plain sign-in test panel drawn with the immediate-mode GUI.

#include <string>

#include "game/framework/kv_behaviour.h"
#include "platform/engine/assets/asset_types.h"
#include "platform/engine/core/global_instance.h"
#include "platform/engine/core/list.h"
#include "platform/engine/core/reflection.h"

class PlayServicesManager : public Kv::Kv_Behaviour, public engine::GlobalInstance<PlayServicesManager> {
public:
    engine::Ref<engine::GameObject> SignInButton;
    engine::Ref<engine::GameObject> SignOutButton;
    /// Shown while signed in; a Text on it or its children shows the user name.
    engine::Ref<engine::GameObject> UserInfo;

    /// Whether the games service's local user is signed in.
    static bool Authenticated();

    /// First start on this device: activate, store "PlayGame", sign in. Every start: DataShowHide.
    void Start() override;
    /// Asks the local user to authenticate unless signed in; success refreshes the controls.
    void SignIn();
    /// Signed in: sign-out button and user info; signed out: the sign-in button.
    void DataShowHide();
    void SignOut();
    /// Signed in only.
    void ShowAchievementsUI();
    /// The reporting form every site uses (signed in: progress 100; otherwise nothing).
    void UnlockAchievement(const std::string& id);
    /// Signed in only; the result is ignored.
    void UnlockAchievementIncremental(const std::string& id, int step);
    // Intentionally no effect: no leaderboards are in use.
    void PostToCareerLeaderboard() {}
    void PostToEndlessLeaderboard() {}
    void ShowLeaderboardUICareer() {}
    void ShowLeaderboardUIEndless() {}
    void FirstCar() {}
    void ResetAchievements() {}

    static void Reflect(engine::TypeBuilder<PlayServicesManager>& t);
};

class MainGui : public Kv::Kv_Behaviour {
public:
    static constexpr float FontSizeMult = 0.05f;
    bool mWaitingForAuth = false;
    std::string mStatusText = "Ready.";
    /// Pictures the games service may name as the user's (by texture name); none: "No image available".
    engine::List<engine::Ref<engine::Texture>> ProfilePictures;

    /// Makes the games-service client the active games service.
    void Start() override;
    void OnGUI() override;

    static void Reflect(engine::TypeBuilder<MainGui>& t);

private:
    const engine::Texture* Picture(const std::string& name) const;
};
