#include "platform/engine/scene/content_check.h"

#include <algorithm>
#include <fmt/format.h>
#include <set>

#include "platform/engine/assets/asset_types.h"
#include "platform/engine/scene/json_text.h"
#include "platform/engine/scene/project.h"
#include "platform/engine/scene/scene_loader.h"

namespace engine {

namespace {
std::string Plural(int n, const char* one, const char* many) {
    return fmt::format("{} {}", n, n == 1 ? one : many);
}

std::vector<std::filesystem::path> JsonFilesIn(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return out;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json") out.push_back(it->path());
    std::sort(out.begin(), out.end());
    return out;
}

/// A file written to be included ({"object": ...}) rather than loaded as a scene.
bool IsIncludeFile(const std::string& path) {
    std::string text;
    scene_detail::JsonDocument doc;
    Diagnostics ignored; // a broken file is checked, and reported, as a scene
    if (!scene_detail::ReadTextFile(path, text, ignored) ||
        !scene_detail::ParseJsonText(text, path, doc, ignored))
        return false;
    const auto& root = doc.Root();
    return root.is_object() && root.find("object") != root.end() && root.find("objects") == root.end();
}
} // namespace

std::string ContentCheck::Summary(const std::string& contentDir) const {
    std::string counts = fmt::format(
        "{}, {}, {} ({})", Plural(scenes, "scene", "scenes"), Plural(templates, "template", "templates"),
        Plural(assets, "asset", "assets"), Plural(assetFiles, "asset file", "asset files"));
    std::string warnings =
        diagnostics.WarningCount() ? ", " + Plural(diagnostics.WarningCount(), "warning", "warnings") : "";
    if (Clean()) return fmt::format("{} is clean: {}{}", contentDir, counts, warnings);
    return fmt::format("{}: {}{} in {}", contentDir, Plural(diagnostics.ErrorCount(), "error", "errors"),
                       warnings, counts);
}

ContentCheck CheckContent(const std::filesystem::path& contentDir) {
    ContentCheck result;
    Diagnostics& diag = result.diagnostics;
    Engine engine; // templates and checked scenes are dormant trees of this engine only
    AssetRegistry assets;
    ProjectSettings project;
    LoadProject(contentDir, project, assets, diag);
    LoadContext context{&project, &assets};

    std::set<std::string> seen; // by normalised path
    for (const Asset* a : assets.All())
        if (auto t = dynamic_cast<const TemplateAsset*>(a)) {
            if (t->file.empty()) continue;
            seen.insert(project.FilePath(t->file));
            ++result.templates;
        }
    for (const auto& scene : project.scenes) {
        std::string path = project.FilePath(scene.file);
        if (!seen.insert(path).second) continue;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue; // reported with the project
        std::vector<std::string> included;
        CheckSceneFile(path, context, diag, &included);
        seen.insert(included.begin(), included.end());
        ++result.scenes;
    }
    for (const auto& file : JsonFilesIn(contentDir / "scenes")) {
        std::string path = file.lexically_normal().generic_string();
        if (!seen.insert(path).second) continue;
        if (IsIncludeFile(path)) {
            diag.Warning(path, "", "included by no scene, so not loaded");
            continue;
        }
        diag.Warning(path, "", "not in the project's scene list");
        CheckSceneFile(path, context, diag);
        ++result.scenes;
    }
    for (const auto& file : JsonFilesIn(contentDir / "templates")) {
        std::string path = file.lexically_normal().generic_string();
        if (!seen.insert(path).second) continue;
        diag.Warning(path, "", "not declared as a template asset");
        if (GameObject* root = LoadTemplateFile(path, context, diag)) engine.Destroy(*root);
        ++result.templates;
    }
    std::set<std::string> listedAssetFiles;
    for (const auto& f : project.assetFiles)
        listedAssetFiles.insert(project.FilePath(f));
    for (const auto& file : JsonFilesIn(contentDir / "assets")) {
        std::string path = file.lexically_normal().generic_string();
        if (!listedAssetFiles.count(path))
            diag.Warning(path, "", "not listed in the project's assets, so not loaded");
    }
    result.assets = static_cast<int>(assets.Count());
    result.assetFiles = static_cast<int>(project.assetFiles.size());
    return result;
}

} // namespace engine
