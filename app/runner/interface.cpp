/*
 * Turns a slash-separated path into a live object, and from there into a button or a click. The
 * part before the first slash is matched against root names here; the remainder goes to
 * Transform::Find. Lookups use the current engine, not a session passed in.
 */
#include "app/runner/interface.h"

#include "platform/engine/core/engine.h"

namespace runner {

engine::GameObject* FindPath(std::string_view path) {
    // "Canvas/PausePanel/Resume" splits into "Canvas" and "PausePanel/Resume". Without a slash,
    // substr(0, npos) takes the whole path and rest is empty, which means the root itself.
    std::size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    engine::Engine& engine = engine::Engine::Current();

    auto search = [&](const std::vector<engine::GameObject*>& roots) -> engine::GameObject* {
        for (engine::GameObject* root : roots) {
            if (root->IsDestroyed() || root->Name() != rootName) continue;
            if (rest.empty()) return root;
            // A root with the right name but no such child does not end the search; a later root
            // of the same name may have it.
            if (engine::Transform* found = root->transform.Find(rest)) return &found->gameObject;
        }
        return nullptr;
    };
    if (engine::Scene* scene = engine.ActiveScene())
        if (engine::GameObject* found = search(scene->Roots())) return found;
    // The objects that survive scene loads (the ads manager, the flag carrier).
    engine::GameObject* found = nullptr;
    // The callback cannot stop the walk, so the check on found turns later calls into no-ops and
    // the first match wins.
    engine.ForEachObject([&](engine::GameObject& g) {
        if (found || g.transform.Parent() || g.IsDestroyed() || g.Name() != rootName) return;
        if (rest.empty())
            found = &g;
        else if (engine::Transform* t = g.transform.Find(rest))
            found = &t->gameObject;
    });
    return found;
}

engine::Button* FindButton(std::string_view path) {
    engine::GameObject* object = FindPath(path);
    return object ? object->TryGetComponent<engine::Button>() : nullptr;
}

// Missing covers both no object at the path and an object without a button.
ClickResult ClickPath(std::string_view path) {
    engine::Button* button = FindButton(path);
    if (!button) return ClickResult::Missing;
    return button->Click() ? ClickResult::Clicked : ClickResult::Refused;
}

} // namespace runner
