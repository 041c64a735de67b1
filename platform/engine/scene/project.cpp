/*
 * Turns the project file into a ProjectSettings and fills the asset registry from the declarations
 * in it. LoadProject starts from the defaults, lays the file's sections over them, then drives an
 * AssetLoader through three steps whose order matters: create the declared assets by name, set
 * their fields, load the template files still unloaded. Fields can therefore refer to assets
 * declared later, and a template can be loaded early, in the middle of the second step, when a
 * field refers to it. Errors go to the shared Diagnostics and mostly skip just the faulty entry,
 * so one run can report many of them.
 */
#include "platform/engine/scene/project.h"
// Sections: the defaults; the project file (scenes, layers, tags); assets (declaring, fields, templates).

#include <algorithm>
#include <fmt/format.h>
#include <unordered_map>

#include "platform/engine/assets/asset_types.h"
#include "platform/engine/scene/loader_internal.h"

namespace engine {

using namespace scene_detail;

// The array index is the layer number. Slot 3 and slots 6 to 31 stay empty, which means unnamed,
// and ignoreRaysLayer must point at the slot called "Ignore Raycast".
ProjectSettings ProjectSettings::Defaults() {
    ProjectSettings p;
    p.layers[0] = "Default";
    p.layers[1] = "TransparentFX";
    p.layers[2] = "Ignore Raycast";
    p.layers[4] = "Water";
    p.layers[5] = "UI";
    p.ignoreRaysLayer = 2;
    p.tags = {"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController"};
    return p;
}

int ProjectSettings::LayerByName(std::string_view name) const {
    // Unnamed layers hold an empty string, so without this test an empty name would match the
    // first free slot: number 3 with the default layers.
    if (name.empty()) return -1;
    for (std::size_t i = 0; i < layers.size(); ++i)
        if (layers[i] == name) return static_cast<int>(i);
    return -1;
}

const std::string& ProjectSettings::LayerName(int layer) const {
    // The result is a reference, so the empty string has to outlive the call; a local one would
    // dangle.
    static const std::string none;
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return none;
    return layers[static_cast<std::size_t>(layer)];
}

bool ProjectSettings::HasTag(std::string_view tag) const {
    // Every object starts untagged, so "Untagged" is always a tag.
    return tag == "Untagged" || std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// Normalises the text of the path without touching the disk, so the file need not exist. With
// contentDir "content", the relative path "scenes/./menu.json" becomes "content/scenes/menu.json",
// with forward slashes on each platform.
std::string ProjectSettings::FilePath(std::string_view relative) const {
    return (contentDir / std::filesystem::path(relative)).lexically_normal().generic_string();
}

namespace {

// --- The project file ------------------------------------------------------------------------------

struct Declaration {
    Asset* asset = nullptr;
    // Points into a parsed document, either the project's own or one that AssetLoader keeps in
    // documents_, so that document must live until SetFields is done. Null when the declaration
    // gives no fields.
    const Json* fields = nullptr;
    std::string file;
    std::string pointer; ///< of the declaration
};

// Accepts a non-empty string that is not an absolute path. Whether the file exists is left to the
// caller, and out is meaningful only when the result is true.
bool RelativeFile(const Json& j, Reporter& report, std::string& out) {
    if (!j.is_string() || j.Str().empty()) {
        report.Error(
            fmt::format("expected a file path relative to the content folder, found {}", DescribeJson(j)));
        return false;
    }
    out = std::string(j.Str());
    // Joining an absolute path to contentDir with the / operator would replace contentDir instead
    // of extending it, so such a path is refused here.
    if (std::filesystem::path(out).is_absolute()) {
        report.Error(fmt::format("\"{}\" must be relative to the content folder", out));
        return false;
    }
    return true;
}

// An entry is either a plain file string or an object with "file" and an optional "name". The
// build index is the position in project.scenes, so an entry skipped for an error moves the later
// ones down by one; the error makes LoadProject return false anyway.
void ReadScenes(const Json& j, ProjectSettings& project, Reporter& report) {
    if (!j.is_array()) {
        report.Error(fmt::format("expected the scene list (a list of scene files by build index), found {}",
                                 DescribeJson(j)));
        return;
    }
    for (std::size_t i = 0; i < j.size(); ++i) {
        PointerScope at(report.At(), i);
        ProjectSettings::SceneFile scene;
        const Json& item = j[i];
        if (item.is_object()) {
            CheckKeys(item, {"name", "file"}, report);
            auto name = item.find("name");
            // A name of the wrong kind is reported but does not drop the scene: the name stays
            // empty and falls back to the file's stem below.
            if (name != item.end()) {
                PointerScope n(report.At(), std::string_view("name"));
                if (name->is_string())
                    scene.name = std::string(name->Str());
                else
                    report.Error(fmt::format("expected a scene name, found {}", DescribeJson(*name)));
            }
            auto file = item.find("file");
            if (file == item.end()) {
                report.Error("a scene needs a \"file\"");
                continue;
            }
            PointerScope f(report.At(), std::string_view("file"));
            if (!RelativeFile(*file, report, scene.file)) continue;
        } else if (!RelativeFile(item, report, scene.file)) {
            continue;
        }
        // "scenes/menu.json" gives the name "menu".
        if (scene.name.empty()) scene.name = std::filesystem::path(scene.file).stem().string();
        std::error_code ec;
        // A missing file is an error, yet the scene is still added, so the build indices after it
        // hold. The error_code overload reports file system trouble as false instead of throwing.
        if (!std::filesystem::is_regular_file(project.contentDir / scene.file, ec))
            report.Error(fmt::format("no scene file \"{}\" (list only scenes that exist)",
                                     project.FilePath(scene.file)));
        project.scenes.push_back(std::move(scene));
    }
}

void ReadLayers(const Json& j, ProjectSettings& project, Reporter& report) {
    // The size limit keeps the index i below inside the 32 slots of project.layers.
    if (!j.is_array() || j.size() > 32) {
        report.Error(fmt::format("expected up to 32 layer names (\"\" for an unnamed layer), found {}",
                                 DescribeJson(j)));
        return;
    }
    // A valid list replaces the defaults as a whole. Clearing first also means the duplicate test
    // below sees just the names from this list, not the default ones.
    project.layers = {};
    for (std::size_t i = 0; i < j.size(); ++i) {
        PointerScope at(report.At(), i);
        if (!j[i].is_string()) {
            report.Error(fmt::format("expected a layer name, found {}", DescribeJson(j[i])));
            continue;
        }
        std::string_view name = j[i].Str();
        // Empty names pass as often as they occur, because LayerByName gives -1 for them. For
        // ["A", "", "", "A"] only the last is reported: it finds layer 0, and slot 3 stays empty.
        int earlier = project.LayerByName(name);
        if (earlier >= 0) {
            report.Error(fmt::format("layer name \"{}\" is given to layer {} already", name, earlier));
            continue;
        }
        project.layers[i] = name;
    }
}

void ReadTags(const Json& j, ProjectSettings& project, Reporter& report) {
    if (!j.is_array()) {
        report.Error(fmt::format("expected a list of tags, found {}", DescribeJson(j)));
        return;
    }
    // The default tags go too once the project gives a list. "Untagged" need not be repeated in
    // it, since HasTag accepts that tag without looking at the list.
    project.tags.clear();
    for (std::size_t i = 0; i < j.size(); ++i) {
        PointerScope at(report.At(), i);
        if (!j[i].is_string() || j[i].Str().empty()) {
            report.Error(fmt::format("expected a tag name, found {}", DescribeJson(j[i])));
            continue;
        }
        std::string_view tag = j[i].Str();
        if (std::find(project.tags.begin(), project.tags.end(), tag) != project.tags.end()) {
            report.Error(fmt::format("tag \"{}\" is listed twice", tag));
            continue;
        }
        project.tags.push_back(std::string(tag));
    }
}

// --- Assets ----------------------------------------------------------------------------------------

// Declares assets of one file (phase 1: each is created under its name); fields follow once all exist.
class AssetLoader final : public TemplateSource {
public:
    // Keeps references and pointers to the settings, the registry and the diagnostics, so the
    // three must outlive the loader. The layers and tags must be read before templates load, as
    // template objects are checked against them.
    AssetLoader(const ProjectSettings& project, AssetRegistry& assets, Diagnostics& diag)
        : project_(project), assets_(assets), diag_(diag), context_{&project, &assets} {}

    void Declare(const Json& list, Reporter& report);
    void DeclareFile(const std::string& relative);
    // Call after the last Declare: a field may name an asset that comes later in the list or in
    // another file.
    void SetFields();
    void LoadTemplates();
    GameObject* RootOf(TemplateAsset& asset) override;
    int Count() const { return static_cast<int>(declarations_.size()); }

private:
    // Loading marks a template whose file is being read, so that a reference back to it does not
    // start a second load. Done covers failure as well as success.
    enum class TemplateState { NotLoaded, Loading, Done };
    void DeclareOne(const Json& j, Reporter& report);
    void LoadTemplate(TemplateAsset& asset);

    const ProjectSettings& project_;
    AssetRegistry& assets_;
    Diagnostics& diag_;
    LoadContext context_;
    std::vector<Declaration> declarations_;
    std::vector<std::unique_ptr<JsonDocument>>
        documents_; // asset files' documents, alive until the fields are set
    // Indices are stored because declarations_ grows while assets are declared, and growth could
    // move its elements and break pointers to them.
    std::unordered_map<const Asset*, std::size_t> declaredAt_; // index into declarations_
    std::unordered_map<TemplateAsset*, TemplateState> templates_;
};

void AssetLoader::Declare(const Json& list, Reporter& report) {
    if (!list.is_array()) {
        report.Error(fmt::format("expected a list of asset declarations and asset files, found {}",
                                 DescribeJson(list)));
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        PointerScope at(report.At(), i);
        DeclareOne(list[i], report);
    }
}

// Errors in an asset file are reported under its own name, with pointers that start at its root,
// hence a separate Reporter. File names inside it are refused, so asset files cannot nest or form
// a loop.
void AssetLoader::DeclareFile(const std::string& relative) {
    std::string path = project_.FilePath(relative);
    std::string text;
    if (!ReadTextFile(path, text, diag_)) return;
    auto document = std::make_unique<JsonDocument>();
    if (!ParseJsonText(text, path, *document, diag_)) return;
    const Json* doc = &document->Root();
    Reporter report(path, diag_);
    if (!doc->is_object()) {
        report.Error(
            fmt::format("expected an asset file {{\"assets\": [...]}}, found {}", DescribeJson(*doc)));
        return;
    }
    CheckKeys(*doc, {"assets"}, report);
    auto list = doc->find("assets");
    if (list != doc->end()) {
        PointerScope at(report.At(), std::string_view("assets"));
        if (!list->is_array()) {
            report.Error(fmt::format("expected a list of asset declarations, found {}", DescribeJson(*list)));
        } else {
            for (std::size_t i = 0; i < list->size(); ++i) {
                PointerScope item(report.At(), i);
                if ((*list)[i].is_string())
                    report.Error("asset files are listed in the project file only");
                else
                    DeclareOne((*list)[i], report);
            }
        }
    }
    // The new declarations point at field values inside this document, so it is kept. Moving the
    // unique_ptr leaves the document where it is, and the pointers taken above stay valid.
    documents_.push_back(std::move(document));
}

// Handles one list entry: a string names an asset file to read, an object declares an asset. The
// name, type and fields are checked together before anything is created, so one run shows the
// faults of all three and a faulty declaration leaves nothing in the registry.
void AssetLoader::DeclareOne(const Json& j, Reporter& report) {
    if (j.is_string()) {
        std::string file;
        if (RelativeFile(j, report, file)) DeclareFile(file);
        return;
    }
    if (!j.is_object()) {
        report.Error(
            fmt::format("expected an asset {{\"name\", \"type\", \"fields\"}} or an asset file, found {}",
                        DescribeJson(j)));
        return;
    }
    CheckKeys(j, {"name", "type", "fields"}, report);
    auto name = j.find("name");
    auto type = j.find("type");
    bool ok = true;
    if (name == j.end()) {
        report.Error("an asset needs a \"name\"");
        ok = false;
    } else if (!name->is_string() || name->Str().empty()) {
        PointerScope at(report.At(), std::string_view("name"));
        report.Error(fmt::format("expected an asset name, found {}", DescribeJson(*name)));
        ok = false;
    }
    const TypeInfo* info = nullptr;
    if (type == j.end()) {
        report.Error("an asset needs a \"type\"");
        ok = false;
    } else {
        PointerScope at(report.At(), std::string_view("type"));
        if (!type->is_string()) {
            report.Error(fmt::format("expected an asset type name, found {}", DescribeJson(*type)));
            ok = false;
        } else {
            std::string_view typeName = type->Str();
            info = TypeRegistry::Get().Find(typeName);
            // A type that is registered but cannot be created as an asset gets a different message
            // from an unknown one. The suggestions are drawn from creatable asset types alone.
            if (!info || !IsCreatableAssetType(*info)) {
                std::vector<std::string_view> names;
                for (const TypeInfo* t : TypeRegistry::Get().Types())
                    if (IsCreatableAssetType(*t)) names.push_back(t->name);
                report.Error(fmt::format("{} \"{}\"{}", info ? "not an asset type:" : "unknown asset type",
                                         typeName, Suggestion(typeName, names)));
                ok = false;
            }
        }
    }
    auto fields = j.find("fields");
    if (fields != j.end() && !fields->is_object()) {
        PointerScope at(report.At(), std::string_view("fields"));
        report.Error(fmt::format("expected the fields as an object {{\"name\": value}}, found {}",
                                 DescribeJson(*fields)));
        ok = false;
    }
    if (!ok) return;
    std::string assetName(name->Str());
    // The first declaration of a name wins. An asset found here but absent from declaredAt_ was in
    // the registry before this loader ran, so no earlier place can be shown for it.
    if (Asset* existing = assets_.Find(assetName)) {
        auto first = declaredAt_.find(existing);
        PointerScope at(report.At(), std::string_view("name"));
        std::string earlier;
        if (first != declaredAt_.end()) {
            const Declaration& d = declarations_[first->second];
            earlier = fmt::format(" (first declared at {}{})", d.file == report.File() ? "" : d.file + ": ",
                                  d.pointer);
        }
        report.Error(fmt::format("duplicate asset name \"{}\"{}", assetName, earlier));
        return;
    }
    std::unique_ptr<Asset> asset = CreateAsset(*info);
    asset->SetName(assetName);
    Asset* added = assets_.Add(std::move(asset));
    // Taken before the push below, the size is the index the new declaration will get: 0 for the
    // first asset, 1 for the second.
    declaredAt_[added] = declarations_.size();
    declarations_.push_back(
        {added, fields != j.end() ? &*fields : nullptr, report.File(), report.At().Text()});
    if (auto t = dynamic_cast<TemplateAsset*>(added)) templates_[t] = TemplateState::NotLoaded;
}

void AssetLoader::SetFields() {
    // Plain fields of every asset first (a template's file among them), then those that hold references,
    // which may need a template's tree.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Declaration& d : declarations_) {
            if (!d.fields) continue;
            Reporter report(d.file, diag_);
            // Rebuilds the pointer saved at declaration time, so "/assets/3" becomes
            // "/assets/3/fields" and errors name the place in the right file.
            report.At().Reset(d.pointer + "/fields");
            // There is no object resolver, as an asset's fields have no scene document around them
            // to look objects up in. Passing this as the template source lets the reader call
            // RootOf.
            ValueReader reader(report, context_, nullptr, this);
            const TypeInfo* type = TypeOfObject(d.asset);
            for (auto it = d.fields->begin(); it != d.fields->end(); ++it) {
                PointerScope at(report.At(), std::string_view(it.key()));
                const FieldInfo* f = type ? type->FindField(it.key()) : nullptr;
                if (!f) {
                    // Both passes meet an unknown field; reporting it in the first alone avoids
                    // saying it twice.
                    if (pass == 0) {
                        std::vector<std::string_view> names;
                        if (type)
                            for (const FieldInfo* x : type->AllFields())
                                names.push_back(x->name);
                        report.Error(fmt::format("{} has no field \"{}\"{}", type ? type->name : "the asset",
                                                 it.key(), Suggestion(it.key(), names)));
                    }
                    continue;
                }
                // The first pass takes the fields without references, the second those with them.
                // By the second pass a template's file field is set, which LoadTemplate needs.
                if (HoldsReferences(f->type) != (pass == 1)) continue;
                Value v;
                if (reader.Read(*it, *f->type, v)) SetField(*f, *d.asset, v, report);
            }
        }
    }
}

// Loads a template on first demand. One that is Loading returns the root it has so far: if A
// refers to B and B back to A, B's load finds A's dormant root, because that was set before A's
// references were resolved. A failed one returns null and is not tried again.
GameObject* AssetLoader::RootOf(TemplateAsset& asset) {
    auto it = templates_.find(&asset);
    if (it != templates_.end() && it->second == TemplateState::NotLoaded) LoadTemplate(asset);
    return asset.Root();
}

void AssetLoader::LoadTemplate(TemplateAsset& asset) {
    // Must be set before the load starts; a circle of templates would otherwise recurse without
    // end.
    templates_[&asset] = TemplateState::Loading;
    if (asset.file.empty()) {
        auto declared = declaredAt_.find(&asset);
        if (declared != declaredAt_.end()) {
            const Declaration& d = declarations_[declared->second];
            diag_.Error(d.file, d.pointer,
                        fmt::format("template \"{}\" needs a \"file\" field", asset.Name()));
        }
    } else {
        // The callback runs when the root exists and once more with nullptr if the load fails, so
        // the asset does not keep a pointer to a destroyed tree.
        std::string path = project_.FilePath(asset.file);
        std::string text;
        if (ReadTextFile(path, text, diag_))
            LoadTemplateDocument(text, path, context_, diag_, asset.Name(), this,
                                 [&asset](GameObject* root) { asset.SetRoot(root); });
    }
    templates_[&asset] = TemplateState::Done;
}

// Picks up the templates that no field or other template has asked for yet, so that their files
// are read and checked as well.
void AssetLoader::LoadTemplates() {
    for (const Declaration& d : declarations_)
        if (auto t = dynamic_cast<TemplateAsset*>(d.asset))
            if (templates_[t] == TemplateState::NotLoaded) LoadTemplate(*t);
}

} // namespace

bool LoadProject(const std::filesystem::path& contentDir, ProjectSettings& project, AssetRegistry& assets,
                 Diagnostics& diag) {
    // diag may hold errors from earlier work, so success is judged by whether the count has grown.
    const int errorsBefore = diag.ErrorCount();
    // Drops whatever the caller's settings held. contentDir must be set before FilePath is used,
    // since that joins onto it.
    project = ProjectSettings::Defaults();
    project.contentDir = contentDir;
    std::string path = project.FilePath("project.json");
    std::string text;
    if (!ReadTextFile(path, text, diag)) return false;
    // Declarations made from this document point into it, so it has to stay alive until the loader
    // below has set the fields.
    JsonDocument document;
    if (!ParseJsonText(text, path, document, diag)) return false;
    const Json& doc = document.Root();
    Reporter report(path, diag);
    if (!doc.is_object()) {
        report.Error(
            fmt::format("expected the project {{\"scenes\", \"layers\", \"tags\", \"assets\"}}, found {}",
                        DescribeJson(doc)));
        return false;
    }
    CheckKeys(doc, {"scenes", "layers", "ignoreRaysLayer", "tags", "assets"}, report);
    if (auto it = doc.find("scenes"); it != doc.end()) {
        PointerScope at(report.At(), std::string_view("scenes"));
        ReadScenes(*it, project, report);
    }
    if (auto it = doc.find("layers"); it != doc.end()) {
        PointerScope at(report.At(), std::string_view("layers"));
        ReadLayers(*it, project, report);
    }
    if (auto it = doc.find("ignoreRaysLayer"); it != doc.end()) {
        PointerScope at(report.At(), std::string_view("ignoreRaysLayer"));
        // Looked up among the layers just read, so "layers" has to come first. A number is not
        // accepted here: it gives -1, like an unknown name.
        int layer = it->is_string() ? project.LayerByName(it->Str()) : -1;
        if (layer < 0)
            report.Error(fmt::format("expected the name of a layer, found {}", DescribeJson(*it)));
        else
            project.ignoreRaysLayer = layer;
    } else if (project.layers[static_cast<std::size_t>(project.ignoreRaysLayer)].empty()) {
        // Without the key, layer 2 stays in force and needs a name. A "layers" list of ["Default",
        // "Water"] leaves slot 2 empty and ends up here; the default list does not.
        report.Error("name the layer that default ray casts leave out: \"ignoreRaysLayer\"");
    }
    if (auto it = doc.find("tags"); it != doc.end()) {
        PointerScope at(report.At(), std::string_view("tags"));
        ReadTags(*it, project, report);
    }

    AssetLoader loader(project, assets, diag);
    if (auto it = doc.find("assets"); it != doc.end()) {
        PointerScope at(report.At(), std::string_view("assets"));
        if (it->is_array())
            for (const Json& item : *it)
                if (item.is_string()) project.assetFiles.push_back(std::string(item.Str()));
        loader.Declare(*it, report);
    }
    // These steps run even after earlier errors, so that problems in fields and template files
    // show up in the same run.
    loader.SetFields();
    loader.LoadTemplates();
    return diag.ErrorCount() == errorsBefore;
}

} // namespace engine
