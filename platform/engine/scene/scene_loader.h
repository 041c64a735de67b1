#pragma once
// Loading scene and template files (docs/scene-format.md). A file loads in two phases: every object and
// component is created and its plain fields set, then references are resolved and scene events bound.
// Objects stay dormant throughout: a scene's objects wake, are enabled and start when its builder returns
// true (the core's order, docs/architecture.md "Lifecycle"); a template's never do. Any error leaves the
// load failed with every error found reported: a scene builder then returns false and the core frees the
// half-built scene, which never woke; a failed template's tree is destroyed.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/assets/asset_registry.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/scene/diagnostics.h"
#include "platform/engine/scene/project.h"

namespace engine {

class TemplateAsset;

/// What a file may name: layers and tags of the project, and its assets.
struct LoadContext {
    const ProjectSettings* project = nullptr; ///< ProjectSettings::Defaults() when null
    const AssetRegistry* assets = nullptr;    ///< no assets when null
};

/// Builds the file's objects into a scene that is being built (inside a scene builder). False on any error.
bool LoadSceneFile(const std::string& path, Scene& scene, const LoadContext& context, Diagnostics& diag);
/// The same from text; file is the name messages give.
bool LoadSceneText(std::string_view text, const std::string& file, Scene& scene, const LoadContext& context,
                   Diagnostics& diag);

/// Checks a scene file as a load would, without loading it: its objects are built as dormant trees outside
/// every scene, then destroyed. Nothing wakes. False on any error. When given, included collects every file
/// the scene includes (normalised paths).
/// When given, inspect sees the built (dormant) roots before they go, if the scene built without errors.
using SceneInspector = std::function<void(const std::vector<GameObject*>& roots)>;
bool CheckSceneFile(const std::string& path, const LoadContext& context, Diagnostics& diag,
                    std::vector<std::string>* included = nullptr, const SceneInspector& inspect = {});
bool CheckSceneText(std::string_view text, const std::string& file, const LoadContext& context,
                    Diagnostics& diag, std::vector<std::string>* included = nullptr,
                    const SceneInspector& inspect = {});

/// Loads a template file into a new dormant object tree (Engine::CreateTemplate); nullptr on any error
/// (nothing of it is left). The root is named rootName when the file does not name it.
GameObject* LoadTemplateFile(const std::string& path, const LoadContext& context, Diagnostics& diag,
                             const std::string& rootName = "GameObject");
GameObject* LoadTemplateText(std::string_view text, const std::string& file, const LoadContext& context,
                             Diagnostics& diag, const std::string& rootName = "GameObject");

/// The project's scenes as the engine's scene list: each builder loads its file, logs every error and
/// returns false on any. The project and the registry must outlive the list's use.
std::vector<SceneEntry> MakeSceneList(const ProjectSettings& project, const AssetRegistry& assets);

} // namespace engine
