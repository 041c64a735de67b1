#pragma once
// Checking a content folder the way `fps check` does.

#include <filesystem>

#include "platform/engine/scene/diagnostics.h"

namespace engine {

struct ContentCheck {
    Diagnostics diagnostics;
    int scenes = 0;     ///< scene files checked
    int templates = 0;  ///< template files checked
    int assets = 0;     ///< assets declared
    int assetFiles = 0; ///< asset files listed by the project
    bool Clean() const { return !diagnostics.HasErrors(); }
    /// "content/ is clean: 2 scenes, 3 templates, 14 assets (2 asset files)" or "... 3 errors ...".
    std::string Summary(const std::string& contentDir) const;
};

/// Checks every content file under the folder: the project file, its asset files and templates, the scenes
/// it lists and any other scene or template file in scenes/ and templates/ (those get a warning too).
/// Works in an engine of its own, so nothing of the caller's changes; nothing wakes. The engine's types
/// must be registered.
ContentCheck CheckContent(const std::filesystem::path& contentDir);

} // namespace engine
