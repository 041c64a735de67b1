/*
 * Loads a whole content folder into a private engine and collects faults as diagnostics, along
 * with counts and object paths. The project comes first, since its assets and scene list drive the
 * rest. Then come the listed scenes, the scene and template files nobody listed, the textures, the
 * asset files and the rules' data files. The passes record the paths they have dealt with in one
 * shared set, and the closing sweep warns about whatever is not in it, so it has to run last. The
 * helpers walk loaded object trees or raw JSON to supply the single checks.
 */
#include "platform/engine/scene/content_check.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <set>

#include "platform/engine/assets/asset_types.h"
#include "platform/engine/scene/json_text.h"
#include "platform/engine/scene/project.h"
#include "platform/engine/scene/scene_loader.h"

namespace engine {

namespace {
// A count of 1 takes the singular; anything else, 0 included, takes the plural, as in "0 scenes".
std::string Plural(int n, const char* one, const char* many) {
    return fmt::format("{} {}", n, n == 1 ? one : many);
}

// Lists the files under the folder, subfolders included, whose extension is exactly ".json". A
// missing folder gives an empty list, and a failed step ends the walk with what was found so far;
// neither throws.
std::vector<std::filesystem::path> JsonFilesIn(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return out;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json") out.push_back(it->path());
    // Directory iteration has no fixed order; sorting makes the diagnostics come out in the same
    // order on each run.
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
    // A root with both keys counts as a scene: only "object" without "objects" marks an include.
    const auto& root = doc.Root();
    return root.is_object() && root.find("object") != root.end() && root.find("objects") == root.end();
}
} // namespace

std::string ContentCheck::Summary(const std::string& contentDir) const {
    std::string counts = fmt::format(
        "{}, {}, {} ({})", Plural(scenes, "scene", "scenes"), Plural(templates, "template", "templates"),
        Plural(assets, "asset", "assets"), Plural(assetFiles, "asset file", "asset files"));
    // The count stays 0 when the rules name no data files, and this part is then left out.
    if (dataFiles > 0) counts += ", " + Plural(dataFiles, "data file", "data files");
    std::string warnings =
        diagnostics.WarningCount() ? ", " + Plural(diagnostics.WarningCount(), "warning", "warnings") : "";
    // Clean() looks at errors alone, so content with warnings still reads "is clean", with the
    // warnings added at the end.
    if (Clean()) return fmt::format("{} is clean: {}{}", contentDir, counts, warnings);
    return fmt::format("{}: {}{} in {}", contentDir, Plural(diagnostics.ErrorCount(), "error", "errors"),
                       warnings, counts);
}

namespace {

/// The object at a path of names from one of the roots ("Canvas/MainPanel/Play"), or nullptr.
const GameObject* FindInRoots(const std::vector<GameObject*>& roots, std::string_view path) {
    // For "Canvas/MainPanel/Play" first is "Canvas" and rest becomes "MainPanel/Play". Without a
    // slash, find gives npos, first is the whole path and rest stays empty, so the root itself is
    // the answer.
    std::size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (const GameObject* root : roots) {
        if (root->Name() != first) continue;
        const GameObject* at = root;
        std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // Each turn takes one name off the front of rest and steps down to that child. A name that
        // isn't there sets at to nullptr, which ends the walk.
        while (at && !rest.empty()) {
            std::size_t next = rest.find('/');
            std::string_view name = rest.substr(0, next);
            const GameObject* child = nullptr;
            // The first child of that name is followed; siblings with the same name are not tried
            // if the path breaks off further down.
            for (const Transform* t : at->transform.Children())
                if (t->gameObject.Name() == name) {
                    child = &t->gameObject;
                    break;
                }
            at = child;
            rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
        }
        // A root with the right name but without the rest of the path doesn't end the search, as
        // another root of the same name may hold it.
        if (at) return at;
    }
    return nullptr;
}

// Adds the path of the object and of everything below it. An empty prefix makes the object's own
// name the start, so a root Canvas with a child MainPanel gives "Canvas" and "Canvas/MainPanel".
// Siblings of one name share a single entry in the set.
void CollectPaths(const GameObject& object, const std::string& prefix, std::set<std::string>& paths) {
    const std::string path = prefix.empty() ? object.Name() : prefix + "/" + object.Name();
    for (const Transform* child : object.transform.Children())
        CollectPaths(child->gameObject, path, paths);
    paths.insert(path);
}

// Searches the object and its whole subtree, stopping at the first hit. The match is by IsA and
// not by equal type, so asking for a base type accepts components derived from it.
bool HoldsComponent(const GameObject& object, const TypeInfo& type) {
    for (const auto& c : object.Components())
        if (c->Type().IsA(&type)) return true;
    for (const Transform* child : object.transform.Children())
        if (HoldsComponent(child->gameObject, type)) return true;
    return false;
}

// An enabled, non-trigger collider. By registered name: the physics module is not this library's to link.
bool IsSolidCollider(const Component& c, const TypeInfo& collider) {
    if (!c.Type().IsA(&collider)) return false;
    // Only a Behaviour can be switched off; a collider that isn't one counts as enabled.
    auto* behaviour = dynamic_cast<const Behaviour*>(&c);
    if (behaviour && !behaviour->Enabled()) return false;
    // A collider type without this field, or with something other than a bool in it, leaves
    // isTrigger null and counts as solid.
    const FieldInfo* trigger = c.Type().FindField("isTrigger");
    const Value v = trigger ? trigger->get(c.Type().self(const_cast<Component*>(&c))) : Value();
    const bool* isTrigger = v.As<bool>();
    return !(isTrigger && *isTrigger);
}

// Looks at the object's own components only; GatherColliders visits the children itself.
bool HasSolidCollider(const GameObject& object, const TypeInfo& collider) {
    for (const auto& c : object.Components())
        if (IsSolidCollider(*c, collider)) return true;
    return false;
}

// Climbs from the object to its root, putting each parent's name in front. The result has the same
// form as the paths CollectPaths records.
std::string ObjectPath(const GameObject& g) {
    std::string path = g.Name();
    for (const Transform* t = g.transform.Parent(); t; t = t->Parent()) path = t->gameObject.Name() + "/" + path;
    return path;
}

// A box collider's local box, by field name (the physics module is not this library's to link); false for
// any other shape.
bool LocalBox(const Component& c, Vector3& center, Vector3& size) {
    // Both fields must exist and hold a Vector3. A shape that lacks either is turned away here,
    // with center and size left as they were.
    const FieldInfo* centerField = c.Type().FindField("center");
    const FieldInfo* sizeField = c.Type().FindField("size");
    if (!centerField || !sizeField) return false;
    void* self = c.Type().self(const_cast<Component*>(&c));
    const Value cv = centerField->get(self), sv = sizeField->get(self);
    const Vector3* cp = cv.As<Vector3>();
    const Vector3* sp = sv.As<Vector3>();
    if (!cp || !sp) return false;
    center = *cp;
    size = *sp;
    return true;
}

// Carries the two types to look for and the results of one walk over all roots. The walk must be
// finished before unseen is judged, because the box that covers a collider may sit in a tree
// visited later. The lists hold plain pointers into the loaded scene, so a scan must not outlive
// it.
struct VisibleColliderScan {
    const TypeInfo& collider;
    const TypeInfo& renderer;
    std::vector<const GameObject*> unseen;     ///< solid colliders nothing draws
    std::vector<const Component*> drawnBoxes;  ///< solid boxes the player sees
};

// Walks down with two facts passed on from above: whether an ancestor has a renderer, and whether
// one is tagged as the player. Both stay true for the whole subtree once set. Renderers further
// down aren't known yet at this point, so HoldsComponent looks for those.
void GatherColliders(const GameObject& object, bool rendererAbove, bool playerAbove, VisibleColliderScan& scan) {
    bool drawn = rendererAbove;
    for (const auto& c : object.Components()) drawn = drawn || c->Type().IsA(&scan.renderer);
    // The player's own body and vehicle parts are the player's: nothing the player bumps into or shoots,
    // and they move, so they cover nothing either.
    const bool player = playerAbove || object.Tag() == "Player";
    if (HasSolidCollider(object, scan.collider)) {
        // There are three outcomes: an unseen collider is kept to be judged later, a drawn object
        // offers its solid colliders as cover, and the player's parts do neither. HoldsComponent
        // searches the subtree, so it is asked last, when the cheaper tests haven't settled the
        // matter.
        if (!drawn && !player && !HoldsComponent(object, scan.renderer)) scan.unseen.push_back(&object);
        else if (!player)
            for (const auto& c : object.Components())
                if (IsSolidCollider(*c, scan.collider)) scan.drawnBoxes.push_back(c.get());
    }
    for (const Transform* child : object.transform.Children())
        GatherColliders(child->gameObject, drawn, player, scan);
}

// Whether every solid collider on the object is a box lying wholly inside one drawn box (a navigation
// field laid on the ground): the player meets the drawn one first, so the unseen one adds nothing.
bool InsideDrawnBox(const GameObject& object, const VisibleColliderScan& scan) {
    for (const auto& c : object.Components()) {
        if (!IsSolidCollider(*c, scan.collider)) continue;
        Vector3 center, size;
        // Only boxes can be tested by their corners, so one solid collider of another shape is
        // enough to keep the object reported.
        if (!LocalBox(*c, center, size)) return false;
        bool covered = false;
        // One drawn box has to hold all of it. Two that cover it only together don't count, since
        // the corner test works against a single convex shape.
        for (const Component* outer : scan.drawnBoxes) {
            Vector3 outerCenter, outerSize;
            // drawnBoxes takes in the solid colliders of drawn objects whatever their shape; those
            // that aren't boxes are sorted out here.
            if (!LocalBox(*outer, outerCenter, outerSize)) continue;
            const Transform& outerAt = outer->gameObject.transform;
            // Boxes are convex: all eight corners inside means all of it inside.
            bool inside = true;
            // The three low bits of corner pick the side on each axis. Corner 5 (binary 101) takes
            // +x, -y and +z, which for center 0 and size 2 is the point (1, -1, 1). The loop stops
            // at the first corner that lies outside.
            for (int corner = 0; corner < 8 && inside; ++corner) {
                const Vector3 local{center.x + size.x * ((corner & 1) ? 0.5f : -0.5f),
                                    center.y + size.y * ((corner & 2) ? 0.5f : -0.5f),
                                    center.z + size.z * ((corner & 4) ? 0.5f : -0.5f)};
                // Goes from the unseen object's local space to world space and on into the outer
                // object's local space. There the drawn box lies along the axes, so plain
                // comparisons per axis are enough even when the objects are rotated or scaled
                // differently.
                const Vector3 p = outerAt.InverseTransformPoint(object.transform.TransformPoint(local));
                // Rounding in the two transforms could push a corner just past a face it lies
                // flush with. With an outer size of 2 the limit is 1.001 instead of 1, in the
                // outer object's local units.
                const float slack = 1e-3f;
                inside = std::abs(p.x - outerCenter.x) <= std::abs(outerSize.x) * 0.5f + slack &&
                         std::abs(p.y - outerCenter.y) <= std::abs(outerSize.y) * 0.5f + slack &&
                         std::abs(p.z - outerCenter.z) <= std::abs(outerSize.z) * 0.5f + slack;
            }
            covered = inside;
            if (covered) break;
        }
        if (!covered) return false;
    }
    return true;
}

// Something the player can bump into or shoot should be seen: an enabled solid collider needs a renderer on
// its object, above it (a soldier's hit zones) or below it, unless it lies inside a drawn box; the player's
// own parts are left alone. Inactive objects count too (levels and waves are switched on in play). A
// warning: invisible walls may be meant.
void CheckVisibleColliders(const std::vector<GameObject*>& roots, const TypeInfo& collider,
                           const TypeInfo& renderer, const std::string& file, Diagnostics& diag) {
    // The braces follow the order of the struct's fields: the two types first, then the two lists,
    // which start empty.
    VisibleColliderScan scan{collider, renderer, {}, {}};
    for (const GameObject* root : roots) GatherColliders(*root, false, false, scan);
    for (const GameObject* object : scan.unseen)
        if (!InsideDrawnBox(*object, scan))
            diag.Warning(file, "/objects",
                         fmt::format("{} has an active collider but no renderer on it, above or below it: "
                                     "the player would be stopped or hit by something unseen",
                                     ObjectPath(*object)));
}

/// What a scene of the rules must hold, said at the scene file's object list.
void CheckSceneRule(const ContentRules::Scene& rule, const std::string& file,
                    const std::vector<GameObject*>& roots, Diagnostics& diag) {
    // Each missing type gets an error of its own, so one run shows everything the scene lacks. The
    // component may sit in any root's tree, at any depth.
    for (const TypeInfo* type : rule.components) {
        bool found = false;
        for (const GameObject* root : roots)
            found = found || HoldsComponent(*root, *type);
        if (!found)
            diag.Error(file, "/objects",
                       fmt::format("{} needs a {} (the game looks it up), found none", rule.role, type->name));
    }
    // Paths are matched from a root's name downwards, so "MainPanel/Play" doesn't find an object
    // under Canvas.
    for (const std::string& path : rule.paths)
        if (!FindInRoots(roots, path))
            diag.Error(file, "/objects",
                       fmt::format("{} needs the object {} (the game looks it up by path), found none",
                                   rule.role, path));
}

/// Bound listeners whose fixed argument is a build index must name a scene of the list.
void CheckSceneIndexes(const scene_detail::Json& j, scene_detail::Pointer& at, const ContentRules& rules,
                       std::size_t sceneCount, const std::string& file, Diagnostics& diag) {
    using scene_detail::PointerScope;
    // The walk knows nothing of the scene format: any object, at any depth, with a listed
    // "operation" string and a whole-number "argument" is taken for a bound listener. Arguments of
    // other kinds are passed over.
    if (j.is_object()) {
        auto op = j.find("operation");
        auto arg = j.find("argument");
        if (op != j.end() && arg != j.end() && op->is_string() && arg->is_number_integer() &&
            std::find(rules.sceneIndexOperations.begin(), rules.sceneIndexOperations.end(), op->Str()) !=
                rules.sceneIndexOperations.end()) {
            // The number may be held signed or unsigned, and each form is compared in its own way.
            // A negative one is refused before the cast, which would turn -1 into a huge index.
            // With 3 scenes, 2 passes and 3 is an error.
            const bool inList = arg->is_number_unsigned() ? arg->Unsigned() < sceneCount
                                                          : arg->Int() >= 0 &&
                                                                static_cast<std::uint64_t>(arg->Int()) < sceneCount;
            if (!inList) {
                // Lengthens the pointer for this one report. The scope ends before the members are
                // walked, so their pointers don't carry "argument" as an extra step.
                PointerScope here(at, std::string_view("argument"));
                diag.Error(file, at.Text(),
                           fmt::format("{} asks for scene {}, but the project lists scenes 0 to {}", op->Str(),
                                       arg->dump(), static_cast<long>(sceneCount) - 1));
            }
        }
        // Matched objects are walked as well, since further listeners may be nested in them.
        for (auto it = j.begin(); it != j.end(); ++it) {
            PointerScope here(at, it.key());
            CheckSceneIndexes(*it, at, rules, sceneCount, file, diag);
        }
    } else if (j.is_array()) {
        for (std::size_t i = 0; i < j.size(); ++i) {
            PointerScope here(at, i);
            CheckSceneIndexes(j[i], at, rules, sceneCount, file, diag);
        }
    }
}

void ScanSceneIndexes(const std::string& path, const ContentRules& rules, std::size_t sceneCount,
                      Diagnostics& diag) {
    // Each file is read and scanned on its own, so the pointer in an error refers to the file it
    // names, be it a scene or an include.
    std::string text;
    scene_detail::JsonDocument doc;
    Diagnostics ignored; // the scene's own check reports a broken file
    if (!scene_detail::ReadTextFile(path, text, ignored) ||
        !scene_detail::ParseJsonText(text, path, doc, ignored))
        return;
    scene_detail::Pointer at;
    CheckSceneIndexes(doc.Root(), at, rules, sceneCount, path, diag);
}

} // namespace

ContentCheck CheckContent(const std::filesystem::path& contentDir, const ContentRules& rules) {
    ContentCheck result;
    Diagnostics& diag = result.diagnostics;
    Engine engine; // templates and checked scenes are dormant trees of this engine only
    // Locals are destroyed in reverse order, so the registry goes before the engine that holds its
    // templates' objects. Keep the engine declared first.
    AssetRegistry assets;
    ProjectSettings project;
    // Fills project and assets, which the later passes read. Faults don't end the check here: the
    // rest runs on whatever was loaded.
    LoadProject(contentDir, project, assets, diag);
    LoadContext context{&project, &assets};
    const std::string projectFile = project.FilePath("project.json");

    std::set<std::string> seen; // by normalised path
    seen.insert(projectFile);
    for (const Asset* a : assets.All())
        if (auto t = dynamic_cast<const TemplateAsset*>(a)) {
            // A template without a file has nothing to mark as read, and result.templates counts
            // files.
            if (t->file.empty()) continue;
            seen.insert(project.FilePath(t->file));
            ++result.templates;
        }
    std::vector<std::string> sceneFiles; // every file a listed scene reads, included ones too
    for (std::size_t index = 0; index < project.scenes.size(); ++index) {
        std::string path = project.FilePath(project.scenes[index].file);
        // Compares resolved paths, not the strings as listed, and looks only at entries before
        // this one. A file listed at 0 and again at 2 is accepted at 0, and the error goes to
        // /scenes/2 and names build index 0.
        const auto first = std::find_if(project.scenes.begin(), project.scenes.begin() + index,
                                        [&](const auto& s) { return project.FilePath(s.file) == path; });
        if (first != project.scenes.begin() + index) {
            diag.Error(projectFile, fmt::format("/scenes/{}", index),
                       fmt::format("{} is listed again (it is build index {} already)", path,
                                   first - project.scenes.begin()));
            continue;
        }
        // The path may be in the set for another reason, such as being a template's file or an
        // include of an earlier scene. It is then neither checked nor counted again.
        if (!seen.insert(path).second) continue;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue; // reported with the project
        std::vector<std::string> included;
        // Whatever needs the loaded objects happens inside this callback. Only strings and
        // diagnostics leave it, and no object pointer is kept.
        CheckSceneFile(path, context, diag, &included, [&](const std::vector<GameObject*>& roots) {
            if (roots.empty()) diag.Error(path, "/objects", "the scene has no objects: nothing could play");
            // Looked up by name, as physics isn't linked here. If either type isn't registered,
            // the visibility check is skipped and the rest still runs.
            const TypeInfo* collider = TypeRegistry::Get().Find("Collider");
            const TypeInfo* renderer = TypeRegistry::Get().Find("Renderer");
            if (collider && renderer)
                CheckVisibleColliders(roots, *collider, *renderer, path, diag);
            for (const GameObject* root : roots)
                CollectPaths(*root, "", result.objectPaths);
            // Several rules may name the same build index; each is checked.
            for (const ContentRules::Scene& rule : rules.scenes)
                if (rule.buildIndex == static_cast<int>(index)) CheckSceneRule(rule, path, roots, diag);
        });
        // Without this the pass over scenes/ would report these files as included by no scene.
        seen.insert(included.begin(), included.end());
        sceneFiles.push_back(path);
        sceneFiles.insert(sceneFiles.end(), included.begin(), included.end());
        ++result.scenes;
    }
    // The loop above never reaches a rule whose index lies past the end of the list, so it gets
    // its error here. With 2 scenes the indexes are 0 and 1, and a rule for 2 fails.
    for (const ContentRules::Scene& rule : rules.scenes)
        if (rule.buildIndex >= static_cast<int>(project.scenes.size()))
            diag.Error(projectFile, "/scenes",
                       fmt::format("build index {} must be {}, but the project lists {} scene{}", rule.buildIndex,
                                   rule.role, project.scenes.size(), project.scenes.size() == 1 ? "" : "s"));
    // The scan parses each file a second time, so it is skipped when no operation takes a build
    // index.
    if (!rules.sceneIndexOperations.empty())
        for (const std::string& file : sceneFiles)
            ScanSceneIndexes(file, rules, project.scenes.size(), diag);

    for (const auto& file : JsonFilesIn(contentDir / "scenes")) {
        // Brought to a normalised form to match the entries in seen; another spelling of the same
        // file would look like a new one.
        std::string path = file.lexically_normal().generic_string();
        if (!seen.insert(path).second) continue;
        if (IsIncludeFile(path)) {
            diag.Warning(path, "", "included by no scene, so not loaded");
            continue;
        }
        diag.Warning(path, "", "not in the project's scene list");
        // Checked without the callback, so the rules, the visibility check and the object paths
        // cover listed scenes only.
        CheckSceneFile(path, context, diag);
        ++result.scenes;
    }
    for (const auto& file : JsonFilesIn(contentDir / "templates")) {
        std::string path = file.lexically_normal().generic_string();
        if (!seen.insert(path).second) continue;
        diag.Warning(path, "", "not declared as a template asset");
        // Loading is the check. No asset owns this root, so it is destroyed at once.
        if (GameObject* root = LoadTemplateFile(path, context, diag)) engine.Destroy(*root);
        ++result.templates;
    }
    // Templates that have no root add no paths, and neither do the undeclared ones above, which
    // aren't assets.
    for (const Asset* a : assets.All())
        if (auto t = dynamic_cast<const TemplateAsset*>(a); t && t->Root())
            CollectPaths(*t->Root(), "", result.templatePaths);
    // A texture's picture: a missing one would show as its stand-in colour, unnoticed.
    for (const Asset* a : assets.All())
        if (auto t = dynamic_cast<const Texture*>(a); t && !t->file.empty()) {
            std::string path = project.FilePath(t->file);
            std::error_code missing;
            if (std::filesystem::is_regular_file(path, missing))
                seen.insert(path);
            else
                diag.Error(path, "", fmt::format("the texture {}'s picture is missing", t->Name()));
        }
    std::set<std::string> listedAssetFiles;
    for (const auto& f : project.assetFiles)
        listedAssetFiles.insert(project.FilePath(f));
    for (const auto& file : JsonFilesIn(contentDir / "assets")) {
        std::string path = file.lexically_normal().generic_string();
        // Marked as read even when unlisted: the warning below is the more exact one, and the
        // closing sweep must not add a second.
        seen.insert(path);
        if (!listedAssetFiles.count(path))
            diag.Warning(path, "", "not listed in the project's assets, so not loaded");
    }
    // Listed asset files may lie outside assets/, where the loop above doesn't meet them.
    seen.insert(listedAssetFiles.begin(), listedAssetFiles.end());
    for (const ContentRules::DataFile& data : rules.dataFiles) {
        std::string path = project.FilePath(data.file);
        seen.insert(path);
        // Called whether or not the file exists, so a missing file is for the check to report.
        // Each rule must bring one, as calling an empty std::function throws.
        data.check(path, diag);
        ++result.dataFiles;
    }
    // Whatever else lies in the folder is read by nobody: say so, so a misnamed file is noticed.
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(contentDir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // Folders themselves aren't reported; the walk goes on to what is in them.
        if (it->is_directory(ec)) continue;
        std::string path = it->path().lexically_normal().generic_string();
        if (seen.count(path)) continue;
        // A pipe or a link that leads nowhere gets the second wording.
        diag.Warning(path, "", it->is_regular_file(ec) ? "no part of the game reads this file"
                                                        : "not a regular file, and no part of the game reads it");
    }
    result.assets = static_cast<int>(assets.Count());
    result.assetFiles = static_cast<int>(project.assetFiles.size());
    return result;
}

} // namespace engine
