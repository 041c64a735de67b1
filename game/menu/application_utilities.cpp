/*
 * Thin button targets and one per-frame key check that pass requests on to the application layer.
 * Store links are built in one place, StorePage, from a fixed prefix and a package identifier.
 * ShareGameLink fills its two texts on wake, and Share copies them into a request when it is
 * called.
 */
#include "game/menu/application_utilities.h"

#include "platform/engine/core/input.h"
#include "platform/engine/platform_services/application.h"

using engine::Application;

namespace {
// The identifier is appended exactly as given, with no escaping or check. Both views are copied
// into strings first because two string views cannot be joined with +.
std::string StorePage(std::string_view package) {
    return std::string(StoreLinks::kDetailsPrefix) + std::string(package);
}
} // namespace

void ExitDemo::Update() {
    // Asked once: holding the key does not repeat the request every frame.
    if (engine::Input::GetKey(engine::KeyCode::Escape) && !Application::QuitRequested()) Application::Quit();
}

void Misc::OpenURL(const std::string& url) {
    Application::OpenURL(url);
}

void Misc::Reflect(engine::TypeBuilder<Misc>& t) {
    t.Method("OpenURL", &Misc::OpenURL);
}

void ApplicationManager::Quit() {
    Application::Quit();
}

void ApplicationManager::Reflect(engine::TypeBuilder<ApplicationManager>& t) {
    t.Method("Quit", &ApplicationManager::Quit);
}

// Replaces whatever the scene stored in the two reflected fields. Text changed after waking is
// kept and goes out with the next Share.
void ShareGameLink::Awake() {
    subject = StorePage(Application::Identifier());
    ShareMessage = subject;
}

void ShareGameLink::Share() {
    engine::ShareRequest request;
    request.type = "text/plain";
    request.subject = subject;
    request.title = subject;
    request.text = ShareMessage;
    Application::Share(request);
}

void ShareGameLink::RateUs() {
    // Builds the address anew instead of reading subject, so changing the shared text does not
    // change where rating leads.
    Application::OpenURL(StorePage(Application::Identifier()));
}

void ShareGameLink::More() {
    Application::OpenURL(StoreLinks::kMakerPage);
}

void ShareGameLink::CustomLink(const std::string& link) {
    Application::OpenURL(StorePage(link));
}

void ShareGameLink::Reflect(engine::TypeBuilder<ShareGameLink>& t) {
    t.Field("subject", &ShareGameLink::subject)
        .Field("ShareMessage", &ShareGameLink::ShareMessage)
        .Method("Share", &ShareGameLink::Share)
        .Method("RateUs", &ShareGameLink::RateUs)
        .Method("More", &ShareGameLink::More)
        .Method("CustomLink", &ShareGameLink::CustomLink);
}
