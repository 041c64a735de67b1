#pragma once
// One-purpose components that ask the operating system for something: quit (on the back key or a button),
// open a link, and share or rate the game. Every request goes through engine::Application's hooks.

#include <string>
#include <string_view>

#include "game/framework/kv_behaviour.h"
#include "platform/engine/core/reflection.h"

/// Store addresses: configuration of the release, not scene data.
struct StoreLinks {
    /// Followed by a package identifier, it is that application's store page.
    static constexpr std::string_view kDetailsPrefix = "https://play.google.com/store/apps/details?id=";
    /// The store page listing the studio's other titles.
    static constexpr std::string_view kMakerPage = "https://play.google.com/store/apps/developer?id=Kv+Games";
};

/// Quits the application while the system back key (escape) is held.
class ExitDemo : public Kv::Kv_Behaviour {
public:
    void Update() override;
};

/// Opens links in the system's browser.
class Misc : public Kv::Kv_Behaviour {
public:
    void OpenURL(const std::string& url);
    static void Reflect(engine::TypeBuilder<Misc>& t);
};

/// A quit button's target.
class ApplicationManager : public Kv::Kv_Behaviour {
public:
    void Quit();
    static void Reflect(engine::TypeBuilder<ApplicationManager>& t);
};

/// Shares the game's store page through the system share sheet, and opens store pages.
class ShareGameLink : public Kv::Kv_Behaviour {
public:
    /// The share request's subject and title; set to the game's store page on wake.
    std::string subject;
    /// The share request's text; set to the game's store page on wake.
    std::string ShareMessage;

    void Awake() override;
    /// A "text/plain" send request with subject and title `subject` and text `ShareMessage`.
    void Share();
    /// The game's own store page.
    void RateUs();
    /// The studio's other titles.
    void More();
    /// The store page of another application, by its package identifier.
    void CustomLink(const std::string& link);

    static void Reflect(engine::TypeBuilder<ShareGameLink>& t);
};
