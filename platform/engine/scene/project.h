#pragma once
// The project file (content/project.json): the scene list by build index, the 32 layer names, the tags
// and the assets. docs/scene-format.md describes it for designers.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/assets/asset_registry.h"
#include "platform/engine/scene/diagnostics.h"

namespace engine {

struct ProjectSettings {
    struct SceneFile {
        std::string name; ///< the scene's name (the file's stem unless the project names it)
        std::string file; ///< relative to the content folder
    };

    std::filesystem::path contentDir;
    std::vector<SceneFile> scenes; ///< by build index
    std::array<std::string, 32> layers;
    int ignoreRaysLayer = 2; ///< default ray casts leave this layer out
    std::vector<std::string> tags;
    std::vector<std::string> assetFiles; ///< relative to the content folder

    /// Unity-like defaults: layers 0 Default, 1 TransparentFX, 2 Ignore Raycast, 4 Water, 5 UI; the common
    /// tags.
    static ProjectSettings Defaults();

    /// The layer's number, or -1 when no layer has that name.
    int LayerByName(std::string_view name) const;
    /// The layer's name; empty for an unnamed layer or a number out of range.
    const std::string& LayerName(int layer) const;
    bool HasTag(std::string_view tag) const;
    /// The path of a content file as messages show it ("content/scenes/menu.json").
    std::string FilePath(std::string_view relative) const;
};

/// Reads contentDir/project.json, declares its assets into the registry and loads its template files (an
/// engine must be current: templates are dormant object trees). False when anything is wrong, each error
/// in diag; project is still filled as far as it could be read (defaults elsewhere), so a check can go on.
bool LoadProject(const std::filesystem::path& contentDir, ProjectSettings& project, AssetRegistry& assets,
                 Diagnostics& diag);

} // namespace engine
