#pragma once
// Checking a content folder the way `fps check` does.

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/scene/diagnostics.h"

namespace engine {

struct TypeInfo;

/// What a game asks of its content beyond the engine's own format: the data files it reads and what its
/// scenes must hold for it to play. Every fault is an error with the file and a JSON pointer.
struct ContentRules {
    struct DataFile {
        std::string file; ///< relative to the content folder
        std::function<void(const std::filesystem::path& path, Diagnostics& diag)> check;
    };
    /// A scene the game loads by build index, by the name designers know it by.
    struct Scene {
        int buildIndex = 0;
        std::string role; ///< "the menu scene"
        std::vector<const TypeInfo*> components; ///< somewhere in the scene, each at least once
        std::vector<std::string> paths;          ///< objects looked up by path ("Canvas/MainPanel/Play")
    };
    std::vector<DataFile> dataFiles;
    std::vector<Scene> scenes;
    /// Operations whose fixed int argument is a build index (a bound "LoadScene" with argument 3 needs
    /// scene 3 in the list).
    std::vector<std::string> sceneIndexOperations;
};

struct ContentCheck {
    Diagnostics diagnostics;
    int scenes = 0;     ///< scene files checked
    int templates = 0;  ///< template files checked
    int assets = 0;     ///< assets declared
    int assetFiles = 0; ///< asset files listed by the project
    int dataFiles = 0;  ///< data files of the rules checked
    /// Every object of the listed scenes by its path from a root ("Canvas/MainPanel/Play"), and of the
    /// templates from the template's root ("Bullet/Trail"): what a script may look up.
    std::set<std::string> objectPaths;
    std::set<std::string> templatePaths;
    bool Clean() const { return !diagnostics.HasErrors(); }
    /// "content/ is clean: 2 scenes, 3 templates, 14 assets (2 asset files)" or "... 3 errors ...".
    std::string Summary(const std::string& contentDir) const;
};

/// Checks every content file under the folder: the project file (a scene listed twice is an error), its
/// asset files and templates, the scenes it lists (each must hold objects) and any other scene or template
/// file in scenes/ and templates/ (those get a warning too), then the rules' data files and scenes. Any
/// other file under the folder gets a warning: nothing reads it. Works in an engine of its own, so nothing
/// of the caller's changes; nothing wakes. The engine's types must be registered.
ContentCheck CheckContent(const std::filesystem::path& contentDir, const ContentRules& rules = {});

} // namespace engine
