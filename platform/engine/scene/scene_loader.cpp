/*
 * Builds object trees from the JSON of scenes and templates, in two phases. The first walks the
 * document, creates objects and components, sets plain fields and notes the fields that hold
 * references; the second reads those, when each object, id and path is known, with the value
 * reader calling back into Resolve. Both phases share the node records, which mirror the file even
 * where nothing was built, so that skipped objects are still checked and can be referred to. The
 * entry points run the same loader in different modes and differ in who owns the result and what
 * happens to it on failure. Parsed documents must outlive the loader, as its records point into
 * them.
 */
#include "platform/engine/scene/scene_loader.h"
// Sections: phase 1 (objects, components, plain fields); included files; phase 2 (references and events);
// entry points.

#include <deque>
#include <filesystem>
#include <fmt/format.h>
#include <memory>
#include <unordered_map>

#include "platform/engine/scene/loader_internal.h"

namespace engine {

using namespace scene_detail;

namespace {

// Contents:
//   the document model (objects and components as the file gives them, with what was built for them)
//   FileLoader: phase 1 (create, set plain fields), included files, phase 2 (references, events),
//   reference resolution
//   the public entry points and the scene list

constexpr int kMaxObjectDepth = 128; // children inside children; deeper is surely a broken file
constexpr int kMaxIncludeDepth = 16; // files including files

// Stands in when the context brings no project. It is static because FileLoader keeps a reference
// to it.
const ProjectSettings& DefaultProject() {
    static const ProjectSettings project = ProjectSettings::Defaults();
    return project;
}

// One is kept for each entry of a components list, faulty ones included, so that a position here
// equals the position in the file. Ids and error pointers rely on that.
struct ComponentNode {
    struct Deferred {
        const FieldInfo* field;
        const Json* value;
        std::string_view key;
    };
    const TypeInfo* type = nullptr; ///< nullptr when the file names no valid type
    // Stays nullptr when the object was not built, the type is not valid or creating the component
    // threw.
    Component* live = nullptr;
    std::vector<Deferred> deferred; ///< fields that hold references or events: set in phase 2
};

// Exists for objects that were skipped as well. A reference to one of those is then still checked
// for its type and comes out as none, where a missing node would be an error.
struct ObjectNode {
    std::string name;
    std::string pointer;
    const std::string* file = nullptr; ///< the file that gives it (the scene's own, or an included one)
    std::string path;                  ///< filled when a path is first looked up
    ObjectNode* parent = nullptr;
    std::vector<ComponentNode> components;
    GameObject* live = nullptr; ///< nullptr when not built (a "once" object on a later load)
    bool valid = false;         ///< the file gave an object here
};

struct IdEntry {
    ObjectNode* object = nullptr;
    int component = -1;  ///< the id names this component of the object
    std::string pointer; ///< with the file's name first when it is an included file
};

enum class Mode {
    Scene,    ///< into a scene being built
    Template, ///< a template's dormant tree
    Check,    ///< a scene file built as dormant trees only to be checked, then destroyed
};

// Serves one document: build once, then call ResolveAll once. The node, id and path records belong
// to this loader and go with it, while the objects it created live on and are the caller's
// concern.
class FileLoader final : public ObjectResolver {
public:
    FileLoader(Reporter& report, const LoadContext& context, TemplateSource* templates, Mode mode,
               Scene* scene, std::vector<std::string>* included = nullptr)
        : report_(report), project_(context.project ? *context.project : DefaultProject()),
          reader_(report, context, this, templates), mode_(mode), scene_(scene), included_(included) {
        // The scene is looked at in Scene mode alone and may be null in the others. Those count as
        // a first load, so that "once" objects are built and checked there too.
        firstLoad_ = mode != Mode::Scene || Engine::Current().LoadCount(scene->BuildIndex()) <= 1;
        // files_ is a deque because fileStack_ and the nodes hold pointers to its strings; adding
        // an included file must not move the earlier ones.
        files_.push_back(report.File());
        fileStack_.push_back(&files_.back());
    }

    void BuildScene(const Json& doc);
    GameObject* BuildTemplate(const Json& doc, const std::string& rootName);
    void ResolveAll();
    /// Every root built (scene roots, or the template's root).
    std::vector<GameObject*> BuiltRoots() const;

    bool Resolve(std::string_view ref, const TypeInfo* named, const TypeInfo* want, RefTarget& out) override;

private:
    /// An entry of an objects or children list: an object, or {"include": "file"}.
    void BuildEntry(const Json& j, ObjectNode* parent, bool skipped, int depth);
    void BuildInclude(const Json& j, ObjectNode* parent, bool skipped, int depth);
    /// The current pointer, with the file's name first inside an included file.
    std::string Where() const;
    void BuildObject(const Json& j, ObjectNode* parent, bool skipped, int depth,
                     const std::string* defaultName);
    void BuildPlacement(const Json& j, ObjectNode& node);
    void BuildComponent(const Json& j, ObjectNode& node, std::size_t index);
    GameObject& Create(const std::string& name);
    void DeclareId(const Json& id, ObjectNode& node, int component);
    ObjectNode* FindPath(std::string_view path);
    const std::string& PathOf(ObjectNode& node);

    Reporter& report_;
    const ProjectSettings& project_;
    ValueReader reader_;
    Mode mode_;
    Scene* scene_;
    bool firstLoad_ = true;
    std::vector<std::string>* included_;
    std::deque<std::string> files_;                      // the scene's file, then each included one
    std::vector<const std::string*> fileStack_;          // the file being read, innermost last
    std::deque<std::unique_ptr<JsonDocument>> includes_; // ids_ keys and deferred fields point into them
    std::deque<ObjectNode> nodes_;                       // parents before children; addresses stay put
    std::vector<ObjectNode*> roots_;
    std::unordered_map<std::string_view, IdEntry> ids_; // keys in the document
    std::unordered_map<std::string, std::vector<ObjectNode*>> paths_;
    // Becomes true at the first path lookup, after which paths_ is not extended. Documents that
    // use just ids never pay for the index.
    bool pathsBuilt_ = false;
};

// --- Phase 1: objects, components, plain fields ----------------------------------------------------

void FileLoader::BuildScene(const Json& doc) {
    if (!doc.is_object()) {
        report_.Error(fmt::format("expected a scene {{\"objects\": [...]}}, found {}", DescribeJson(doc)));
        return;
    }
    CheckKeys(doc, {"objects"}, report_);
    auto objects = doc.find("objects");
    if (objects == doc.end()) return; // an empty scene
    PointerScope at(report_.At(), std::string_view("objects"));
    if (!objects->is_array()) {
        report_.Error(fmt::format("expected a list of objects, found {}", DescribeJson(*objects)));
        return;
    }
    // Top-level entries have no parent, are not skipped and start at depth 0.
    for (std::size_t i = 0; i < objects->size(); ++i) {
        PointerScope item(report_.At(), i);
        BuildEntry((*objects)[i], nullptr, false, 0);
    }
}

// rootName is just the default: a "name" in the file replaces it. The result is nullptr if no root
// object could be made, but an object with errors inside it is still returned, and the caller
// decides by the report.
GameObject* FileLoader::BuildTemplate(const Json& doc, const std::string& rootName) {
    if (!doc.is_object()) {
        report_.Error(fmt::format("expected a template {{\"root\": {{...}}}}, found {}", DescribeJson(doc)));
        return nullptr;
    }
    CheckKeys(doc, {"root"}, report_);
    auto root = doc.find("root");
    if (root == doc.end()) {
        report_.Error("a template needs a \"root\" object");
        return nullptr;
    }
    PointerScope at(report_.At(), std::string_view("root"));
    BuildObject(*root, nullptr, false, 0, &rootName);
    return roots_.empty() ? nullptr : roots_.front()->live;
}

// Check mode takes the same path as Template, so checking a scene file puts nothing into a scene.
GameObject& FileLoader::Create(const std::string& name) {
    Engine& engine = Engine::Current();
    if (mode_ == Mode::Scene) return engine.CreateObject(name, scene_);
    return engine.CreateTemplate(name); // dormant, outside every scene
}

// Builds one object, then its components, then its children by recursion through BuildEntry. A
// fault in one property is reported and the rest still read. For a skipped object the same checks
// run, but node.live stays null and each step that would change the object is passed over.
void FileLoader::BuildObject(const Json& j, ObjectNode* parent, bool skipped, int depth,
                             const std::string* defaultName) {
    // The reference stays good while the children below append more nodes, because a deque does
    // not move its elements when it grows at the end.
    ObjectNode& node = nodes_.emplace_back();
    node.parent = parent;
    node.pointer = report_.At().Text();
    node.file = fileStack_.back();
    if (!parent) roots_.push_back(&node);
    if (!j.is_object()) {
        report_.Error(fmt::format("expected an object, found {}", DescribeJson(j)));
        // The node stays in the list with valid still false, which keeps it out of the path index.
        return;
    }
    node.valid = true;
    CheckKeys(j,
              {"name", "id", "tag", "layer", "active", "once", "position", "rotation", "scale", "components",
               "children"},
              report_);

    node.name = defaultName ? *defaultName : "GameObject";
    if (auto it = j.find("name"); it != j.end()) {
        PointerScope at(report_.At(), std::string_view("name"));
        if (!it->is_string()) {
            report_.Error(fmt::format("expected a name, found {}", DescribeJson(*it)));
        } else if (it->Str().find('/') != std::string::npos) {
            // PathOf joins names with '/', so a name such as "a/b" could not be told from a child
            // b under a. The object keeps its default name after this error.
            report_.Error(fmt::format("a name cannot hold '/' (paths use it): {}", DescribeJson(*it)));
        } else {
            node.name = std::string(it->Str());
        }
    }

    bool once = false;
    if (auto it = j.find("once"); it != j.end()) {
        PointerScope at(report_.At(), std::string_view("once"));
        if (!it->is_boolean())
            report_.Error(fmt::format("expected bool, found {}", DescribeJson(*it)));
        else if (mode_ == Mode::Template && it->Bool())
            report_.Error("\"once\" is for scene objects: a template's instances are made by code");
        else
            once = it->Bool();
    }
    // Skipping passes down to the children through this flag. On a second load of the scene an
    // object with "once": true is not created, and neither is a child that does not say "once"
    // itself.
    const bool skip = skipped || (once && !firstLoad_);
    if (!skip) {
        node.live = &Create(node.name);
        // A child that is not skipped has a live parent, since a skipped parent skips its
        // children. The link is made before BuildPlacement, whose position, rotation and scale are
        // local to the parent.
        if (parent && parent->live) node.live->transform.SetParent(&parent->live->transform, false);
    }

    if (auto it = j.find("id"); it != j.end()) {
        PointerScope at(report_.At(), std::string_view("id"));
        // The index -1 stands for the object itself, as opposed to one of its components. Skipped
        // objects declare their ids too, so references to them still resolve.
        DeclareId(*it, node, -1);
    }
    if (auto it = j.find("tag"); it != j.end()) {
        PointerScope at(report_.At(), std::string_view("tag"));
        if (!it->is_string()) {
            report_.Error(fmt::format("expected a tag name, found {}", DescribeJson(*it)));
        } else if (!project_.HasTag(it->Str())) {
            std::vector<std::string_view> tags(project_.tags.begin(), project_.tags.end());
            std::string_view tag = it->Str();
            report_.Error(
                fmt::format("unknown tag \"{}\" (not in the project's tags){}", tag, Suggestion(tag, tags)));
        } else if (node.live) {
            node.live->SetTag(std::string(it->Str()));
        }
    }
    if (auto it = j.find("layer"); it != j.end()) {
        PointerScope at(report_.At(), std::string_view("layer"));
        int layer = -1;
        if (it->is_string()) {
            std::string_view name = it->Str();
            layer = name.empty() ? -1 : project_.LayerByName(name);
            if (layer < 0) {
                std::vector<std::string_view> names;
                for (const auto& l : project_.layers)
                    if (!l.empty()) names.push_back(l);
                report_.Error(fmt::format("unknown layer \"{}\"{}", name, Suggestion(name, names)));
            }
        } else if (it->is_number_integer()) {
            // The range is tested on the full number before the cast to int below, which could
            // otherwise turn 4294967296 into layer 0. Unsigned numbers are compared as unsigned,
            // so a very large one cannot appear negative.
            bool inRange =
                !it->is_number_unsigned() ? it->Int() >= 0 && it->Int() <= 31 : it->Unsigned() <= 31;
            if (inRange)
                layer = static_cast<int>(it->Int());
            else
                report_.Error(fmt::format("layer {} is out of range (0 to 31)", it->dump()));
        } else {
            report_.Error(
                fmt::format("expected a layer name or number (0 to 31), found {}", DescribeJson(*it)));
        }
        // layer is still -1 after an error, and the object then keeps the layer it was created
        // with.
        if (layer >= 0 && node.live) node.live->SetLayer(layer);
    }
    if (auto it = j.find("active"); it != j.end()) {
        PointerScope at(report_.At(), std::string_view("active"));
        if (!it->is_boolean())
            report_.Error(fmt::format("expected bool, found {}", DescribeJson(*it)));
        else if (!it->Bool() && node.live)
            node.live->SetActive(false);
    }
    BuildPlacement(j, node);

    if (auto it = j.find("components"); it != j.end()) {
        PointerScope at(report_.At(), std::string_view("components"));
        if (!it->is_array()) {
            report_.Error(fmt::format("expected a list of components, found {}", DescribeJson(*it)));
        } else {
            node.components.reserve(it->size());
            for (std::size_t i = 0; i < it->size(); ++i) {
                PointerScope item(report_.At(), i);
                BuildComponent((*it)[i], node, i);
            }
        }
    }
    if (auto it = j.find("children"); it != j.end()) {
        PointerScope at(report_.At(), std::string_view("children"));
        if (!it->is_array()) {
            // The root has depth 0, so objects may sit at depths 0 to 127, which is 128 levels. An
            // object at depth 127 may not have a "children" list, not even an empty one.
            report_.Error(fmt::format("expected a list of objects, found {}", DescribeJson(*it)));
        } else if (depth + 1 >= kMaxObjectDepth) {
            report_.Error(fmt::format("objects are nested deeper than {} levels", kMaxObjectDepth));
        } else {
            for (std::size_t i = 0; i < it->size(); ++i) {
                PointerScope item(report_.At(), i);
                // Passes on skip, not the flag this object received, so that its own "once"
                // reaches the children.
                BuildEntry((*it)[i], &node, skip, depth + 1);
            }
        }
    }
}

// --- Included files --------------------------------------------------------------------------------

void FileLoader::BuildEntry(const Json& j, ObjectNode* parent, bool skipped, int depth) {
    // The key "include" alone decides. Other keys beside it, such as a position, are reported by
    // BuildInclude, so an entry cannot alter the object it brings in.
    if (j.is_object() && j.find("include") != j.end())
        BuildInclude(j, parent, skipped, depth);
    else
        BuildObject(j, parent, skipped, depth, nullptr);
}

// Inside an included file the text looks like "content/parts/door.json: /object". In the outermost
// file the name is left out.
std::string FileLoader::Where() const {
    if (fileStack_.size() == 1) return report_.At().Text();
    return fmt::format("{}: {}", *fileStack_.back(), report_.At().Text());
}

// Reads another file and builds its one object in place of the entry, with the same parent, skip
// flag and depth, so the nesting limit for objects counts across files. While that file is read,
// the reporter's file and pointer are switched to it and then put back.
void FileLoader::BuildInclude(const Json& j, ObjectNode* parent, bool skipped, int depth) {
    if (mode_ == Mode::Template) {
        report_.Error("a template is one file: \"include\" is for scenes");
        return;
    }
    CheckKeys(j, {"include"}, report_);
    PointerScope at(report_.At(), std::string_view("include"));
    const Json& name = *j.find("include");
    if (!name.is_string() || name.Str().empty()) {
        report_.Error(
            fmt::format("expected a file name relative to this file, found {}", DescribeJson(name)));
        return;
    }
    std::filesystem::path relative{std::string(name.Str())};
    bool leaves = relative.is_absolute();
    // A ".." is refused wherever it stands, so "a/../door.json" is an error too, although it would
    // end up beside this file.
    for (const auto& part : relative)
        leaves = leaves || part == "..";
    if (leaves) {
        report_.Error(
            fmt::format("an included file lies beside this file or below it: {}", DescribeJson(name)));
        return;
    }
    // The stack holds the outermost file as well. With 16 includes open its size is 17 and a
    // further one is refused.
    if (fileStack_.size() > static_cast<std::size_t>(kMaxIncludeDepth)) {
        report_.Error(fmt::format("files include each other deeper than {} levels", kMaxIncludeDepth));
        return;
    }
    // Relative to the folder of the file that holds the entry, not to the content folder:
    // "parts/door.json" in "content/scenes/main.json" gives "content/scenes/parts/door.json".
    // Normalising lets the loop below compare plain text.
    std::string path = (std::filesystem::path(*fileStack_.back()).parent_path() / relative)
                           .lexically_normal()
                           .generic_string();
    // Compares with the open files alone, so two entries side by side may include the same file.
    // Ids are shared across the whole scene, though, and an id in that file would then count as a
    // duplicate.
    for (const std::string* open : fileStack_)
        if (*open == path) {
            report_.Error(fmt::format("\"{}\" includes itself through this entry", path));
            return;
        }
    // Noted before the file is read, so the caller's list also holds files that turn out to be
    // unreadable, and a file included twice appears twice.
    if (included_) included_->push_back(path);

    Diagnostics& diag = report_.Diag();
    std::string text;
    if (Diagnostics unread; !ReadTextFile(path, text, unread)) { // said once, at the entry
        report_.Error(fmt::format("the included file \"{}\" cannot be read (no such file?)", path));
        return;
    }
    // Kept until the loader ends, because ids and deferred fields refer to this document's text
    // and values in phase 2.
    auto& doc = *includes_.emplace_back(std::make_unique<JsonDocument>());
    if (!ParseJsonText(text, path, doc, diag)) return; // reported with line and column in that file

    files_.push_back(path);
    fileStack_.push_back(&files_.back());
    // From here to the restoring lines below there must be no early return, or later errors would
    // be reported against the wrong file.
    std::string outerFile = report_.SwapFile(path);
    std::string outerPointer = report_.At().Text();
    report_.At().Reset({});
    const Json& root = doc.Root();
    if (!root.is_object()) {
        report_.Error(
            fmt::format("expected an included object {{\"object\": {{...}}}}, found {}", DescribeJson(root)));
    } else {
        CheckKeys(root, {"object"}, report_);
        if (auto object = root.find("object"); object == root.end()) {
            report_.Error("an included file needs an \"object\"");
        } else {
            PointerScope item(report_.At(), std::string_view("object"));
            BuildObject(*object, parent, skipped, depth, nullptr);
        }
    }
    // Back to the entry in the outer file. The name stays in files_ though it leaves the stack,
    // because the nodes built from the file still point at it.
    report_.At().Reset(std::move(outerPointer));
    report_.SwapFile(std::move(outerFile));
    fileStack_.pop_back();
}

// Each value is read before node.live is tested, so a bad position on a skipped object is still
// reported.
void FileLoader::BuildPlacement(const Json& j, ObjectNode& node) {
    Value v;
    if (auto it = j.find("position"); it != j.end()) {
        PointerScope at(report_.At(), std::string_view("position"));
        if (reader_.Read(*it, *ValueTraits<Vector3>::Desc(), v) && node.live)
            node.live->transform.SetLocalPosition(*v.As<Vector3>());
    }
    if (auto it = j.find("rotation"); it != j.end()) {
        PointerScope at(report_.At(), std::string_view("rotation"));
        if (reader_.Read(*it, *ValueTraits<Quaternion>::Desc(), v) && node.live)
            node.live->transform.SetLocalRotation(*v.As<Quaternion>());
    }
    if (auto it = j.find("scale"); it != j.end()) {
        PointerScope at(report_.At(), std::string_view("scale"));
        if (reader_.Read(*it, *ValueTraits<Vector3>::Desc(), v) && node.live)
            node.live->transform.SetLocalScale(*v.As<Vector3>());
    }
}

// Adds a component if it can and checks the entry either way. Once the type has proved invalid it
// is nullptr: the id is still declared, but nothing is created and the fields cannot be checked.
void FileLoader::BuildComponent(const Json& j, ObjectNode& node, std::size_t index) {
    // Added before the first check, so a faulty entry still takes its place and the index of the
    // following components stays right.
    ComponentNode& component = node.components.emplace_back();
    if (!j.is_object()) {
        report_.Error(fmt::format("expected a component {{\"type\": ..., \"fields\": {{...}}}}, found {}",
                                  DescribeJson(j)));
        return;
    }
    CheckKeys(j, {"type", "id", "enabled", "fields"}, report_);
    const TypeInfo* type = nullptr;
    if (auto it = j.find("type"); it == j.end()) {
        report_.Error("a component needs a \"type\"");
    } else {
        PointerScope at(report_.At(), std::string_view("type"));
        type = reader_.ComponentType(*it);
        // Scene files cannot list a Transform, so node.components never holds a usable one.
        // Resolve relies on this and looks at the object's own Transform separately.
        if (type == TypeRegistry::Of<Transform>()) {
            report_.Error("every object has its Transform: give \"position\", \"rotation\" and \"scale\" on "
                          "the object");
            type = nullptr;
        } else if (type && !type->add) {
            report_.Error(
                fmt::format("{} cannot be added: it is abstract or has no default constructor", type->name));
            type = nullptr;
        }
    }
    component.type = type;
    if (auto it = j.find("id"); it != j.end()) {
        PointerScope at(report_.At(), std::string_view("id"));
        // Declared even when the type is bad. A reference to the id then fails quietly in Resolve,
        // without a second error that says the id does not exist.
        DeclareId(*it, node, static_cast<int>(index));
    }
    bool disabled = false;
    if (auto it = j.find("enabled"); it != j.end()) {
        PointerScope at(report_.At(), std::string_view("enabled"));
        if (!it->is_boolean())
            report_.Error(fmt::format("expected bool, found {}", DescribeJson(*it)));
        else if (type && !type->IsA(TypeRegistry::Of<Behaviour>()))
            report_.Error(fmt::format("{} is not a Behaviour: it has no enabled flag", type->name));
        else
            disabled = !it->Bool();
    }
    if (type && node.live) {
        // A constructor may throw. The error is reported, live stays null, and the fields below
        // are still checked against the type.
        try {
            component.live = &type->add(*node.live);
        } catch (const std::exception& e) {
            report_.Error(fmt::format("{} could not be created: {}", type->name, e.what()));
        }
        if (disabled)
            if (auto b = dynamic_cast<Behaviour*>(component.live)) b->SetEnabled(false);
    }

    auto fields = j.find("fields");
    if (fields == j.end()) return;
    PointerScope at(report_.At(), std::string_view("fields"));
    if (!fields->is_object()) {
        report_.Error(fmt::format("expected the fields as an object {{\"name\": value}}, found {}",
                                  DescribeJson(*fields)));
        return;
    }
    if (!type) return; // nothing to check them against
    for (auto it = fields->begin(); it != fields->end(); ++it) {
        std::string_view key = it.key();
        PointerScope field(report_.At(), std::string_view(key));
        const FieldInfo* f = type->FindField(key);
        if (!f) {
            std::vector<std::string_view> names;
            for (const FieldInfo* x : type->AllFields())
                names.push_back(x->name);
            report_.Error(fmt::format("{} has no field \"{}\"{}", type->name, key, Suggestion(key, names)));
            continue;
        }
        if (HoldsReferences(f->type)) {
            // May name an object further down the file, which does not exist yet. The field, its
            // value and its key are kept for ResolveAll, which reads them in this order.
            component.deferred.push_back({f, &*it, key});
            continue;
        }
        Value v;
        // Reading comes first in the condition, so type and range errors are reported even when
        // there is no live component to set.
        if (reader_.Read(*it, *f->type, f->range, v) && component.live)
            SetField(*f, *component.live, v, report_);
    }
}

// Ids of objects and components share one space that spans the scene file and its includes.
void FileLoader::DeclareId(const Json& id, ObjectNode& node, int component) {
    if (!id.is_string() || id.Str().empty()) {
        report_.Error(fmt::format("expected an id (a non-empty string), found {}", DescribeJson(id)));
        return;
    }
    std::string_view text = id.Str();
    // "#door" in a reference means the id "door". An id written with the sign would have to be
    // referred to as "##door".
    if (text[0] == '#') {
        report_.Error(fmt::format("write the id without '#' (references add it): {}", DescribeJson(id)));
        return;
    }
    // try_emplace leaves an existing entry alone, so the first declaration keeps the id and its
    // place is what the message shows.
    auto [it, added] = ids_.try_emplace(text, IdEntry{&node, component, Where()});
    if (!added)
        report_.Error(fmt::format("duplicate id \"{}\" (first declared at {})", text, it->second.pointer));
}

// --- Phase 2: references and events ----------------------------------------------------------------

void FileLoader::ResolveAll() {
    for (ObjectNode& node : nodes_) {
        for (std::size_t i = 0; i < node.components.size(); ++i) {
            ComponentNode& component = node.components[i];
            if (component.deferred.empty()) continue;
            // Restores the place where the fields stand: for the node "/objects/2" and component 1
            // this is "/objects/2/components/1/fields". The file is switched as well, since the
            // node may come from an included one.
            report_.At().Reset(fmt::format("{}/components/{}/fields", node.pointer, i));
            std::string outerFile = report_.SwapFile(*node.file);
            for (const auto& d : component.deferred) {
                PointerScope at(report_.At(), d.key);
                Value v;
                if (reader_.Read(*d.value, *d.field->type, d.field->range, v) && component.live)
                    SetField(*d.field, *component.live, v, report_);
            }
            report_.SwapFile(std::move(outerFile));
        }
    }
    report_.At().Reset({});
}

// Builds the path from the parent's by recursion and stores it in the node, so that siblings reuse
// the parent's: "Door" under "House" under the root "Level" gives "Level/House/Door".
const std::string& FileLoader::PathOf(ObjectNode& node) {
    if (node.path.empty()) node.path = node.parent ? PathOf(*node.parent) + "/" + node.name : node.name;
    return node.path;
}

// Must not be called before phase 1 is over: the index is built once, at the first call, and nodes
// added later would be missing from it. Paths start at a root object's name.
ObjectNode* FileLoader::FindPath(std::string_view path) {
    if (!pathsBuilt_) {
        pathsBuilt_ = true;
        // Nodes with the same path are collected together instead of overwriting each other, so
        // that an ambiguous path can be told from a unique one.
        for (ObjectNode& node : nodes_)
            if (node.valid) paths_[PathOf(node)].push_back(&node);
    }
    auto it = paths_.find(std::string(path));
    if (it == paths_.end()) {
        report_.Error(fmt::format("no object at path \"{}\"", path));
        return nullptr;
    }
    if (it->second.size() > 1) {
        report_.Error(
            fmt::format("path \"{}\" is ambiguous: {} objects have it (give the one meant an \"id\")", path,
                        it->second.size()));
        return nullptr;
    }
    return it->second.front();
}

// Turns a reference into a type and an object id. ref is "#id" or a path, named is a type the
// reference itself asks for, and want is the type the field needs; either type may be null. It
// works on the node records and not on live objects, so it gives the same errors for objects that
// were skipped.
bool FileLoader::Resolve(std::string_view ref, const TypeInfo* named, const TypeInfo* want, RefTarget& out) {
    ObjectNode* object = nullptr;
    int componentIndex = -1;
    if (!ref.empty() && ref[0] == '#') {
        auto it = ids_.find(ref.substr(1));
        if (it == ids_.end()) {
            std::vector<std::string_view> names;
            for (const auto& [id, entry] : ids_)
                names.push_back(id);
            report_.Error(fmt::format("no object or component with id \"{}\"{}", ref.substr(1),
                                      Suggestion(ref.substr(1), names)));
            return false;
        }
        object = it->second.object;
        componentIndex = it->second.component;
    } else {
        if (ref.empty()) {
            report_.Error("an empty reference: write null for none");
            return false;
        }
        object = FindPath(ref);
        if (!object) return false;
    }

    const TypeInfo* gameObjectType = TypeRegistry::Of<GameObject>();
    const TypeInfo* transformType = TypeRegistry::Of<Transform>();
    const TypeInfo* foundType = nullptr;
    EngineObject* found = nullptr;
    if (componentIndex >= 0) {
        // The index is valid because each entry of the components list has its node, faulty or
        // not.
        const ComponentNode& c = object->components[static_cast<std::size_t>(componentIndex)];
        if (!c.type) return false; // its own error is reported already
        if (named && !c.type->IsA(named)) {
            report_.Error(fmt::format("\"{}\" is a {}, not a {}", ref, c.type->name, named->name));
            return false;
        }
        foundType = c.type;
        found = c.live;
    } else if (named || (want && want->isComponent)) {
        // The first component that fits, as GetComponent finds it: the Transform comes first.
        const TypeInfo* look = named ? named : want;
        // If the type looked for is a base that Transform shares with other components, the
        // Transform is the answer, whatever else the object holds.
        if (transformType->IsA(look)) {
            foundType = transformType;
            found = object->live ? &object->live->transform : nullptr;
        } else {
            for (const ComponentNode& c : object->components)
                if (c.type && c.type->IsA(look)) {
                    foundType = c.type;
                    found = c.live;
                    break;
                }
        }
        if (!foundType) {
            report_.Error(fmt::format("no {} on \"{}\"", look->name, PathOf(*object)));
            return false;
        }
    } else {
        // With no type named and no component wanted, a path or an object's id means the object
        // itself.
        foundType = gameObjectType;
        found = object->live;
    }
    // Catches what the search above does not compare with want: an id that names a component of
    // another kind, or a named type that is on the object but does not suit the field.
    if (want && !foundType->IsA(want)) {
        std::string what = foundType == gameObjectType
                               ? fmt::format("the object \"{}\"", PathOf(*object))
                               : fmt::format("{} on \"{}\"", foundType->name, PathOf(*object));
        report_.Error(fmt::format("expected a reference to {}, found {}", want->name, what));
        return false;
    }
    out.type = foundType;
    // A target that was not built gives an empty id and still counts as success. On a later load,
    // a reference to a skipped "once" object thus becomes none and does not fail the scene.
    out.id = found ? found->Id() : ObjectId{};
    return true;
}

// Leaves out roots that were skipped or were not objects in the file, so the list can be shorter
// than the one in the document.
std::vector<GameObject*> FileLoader::BuiltRoots() const {
    std::vector<GameObject*> out;
    for (const ObjectNode* r : roots_)
        if (r->live) out.push_back(r->live);
    return out;
}

bool ParseDocument(std::string_view text, const std::string& file, JsonDocument& doc, Diagnostics& diag) {
    return ParseJsonText(text, file, doc, diag);
}

void DestroyAll(const std::vector<GameObject*>& roots) {
    for (GameObject* root : roots)
        Engine::Current().Destroy(*root);
}

} // namespace

// --- Entry points ----------------------------------------------------------------------------------

bool LoadSceneText(std::string_view text, const std::string& file, Scene& scene, const LoadContext& context,
                   Diagnostics& diag) {
    Reporter report(file, diag);
    // Tested before parsing, so nothing is created in a scene that is not being built.
    if (!scene.IsBuilding()) {
        report.Error(fmt::format("scene \"{}\" is not being built: load scene files from a scene builder",
                                 scene.Name()));
        return false;
    }
    // Declared before the loader and so destroyed after it; the loader's id keys and deferred
    // values point into this document.
    JsonDocument doc;
    if (!ParseDocument(text, file, doc, diag)) return false;
    FileLoader loader(report, context, nullptr, Mode::Scene, &scene);
    loader.BuildScene(doc.Root());
    loader.ResolveAll();
    // On failure the builder returns false and the core frees what was made; nothing of it woke.
    return !report.Failed();
}

bool LoadSceneFile(const std::string& path, Scene& scene, const LoadContext& context, Diagnostics& diag) {
    std::string text;
    if (!ReadTextFile(path, text, diag)) return false;
    return LoadSceneText(text, path, scene, context, diag);
}

bool CheckSceneText(std::string_view text, const std::string& file, const LoadContext& context,
                    Diagnostics& diag, std::vector<std::string>* included, const SceneInspector& inspect) {
    Reporter report(file, diag);
    JsonDocument doc;
    if (!ParseDocument(text, file, doc, diag)) return false;
    // The null scene is fine in Check mode, where the loader neither asks for its load count nor
    // creates objects in it.
    FileLoader loader(report, context, nullptr, Mode::Check, nullptr, included);
    loader.BuildScene(doc.Root());
    loader.ResolveAll();
    // Called only when the file has no errors, and while the trees still exist. The pointers
    // handed over are dead after the next statement, so the inspector must not keep them.
    if (inspect && !report.Failed()) inspect(loader.BuiltRoots());
    // Runs on success and failure alike: these trees belong to no scene, so nobody else would free
    // them.
    DestroyAll(loader.BuiltRoots());
    return !report.Failed();
}

bool CheckSceneFile(const std::string& path, const LoadContext& context, Diagnostics& diag,
                    std::vector<std::string>* included, const SceneInspector& inspect) {
    std::string text;
    if (!ReadTextFile(path, text, diag)) return false;
    return CheckSceneText(text, path, context, diag, included, inspect);
}

GameObject* scene_detail::LoadTemplateDocument(std::string_view text, const std::string& file,
                                               const LoadContext& context, Diagnostics& diag,
                                               const std::string& rootName, TemplateSource* templates,
                                               const std::function<void(GameObject*)>& rootMade) {
    Reporter report(file, diag);
    JsonDocument doc;
    if (!ParseDocument(text, file, doc, diag)) return nullptr;
    FileLoader loader(report, context, templates, Mode::Template, nullptr);
    GameObject* root = loader.BuildTemplate(doc.Root(), rootName);
    // Hands out the root before references are resolved, so that a template met in ResolveAll can
    // refer back to this one. The root may be nullptr here if the document gave no usable object.
    if (rootMade) rootMade(root);
    loader.ResolveAll();
    if (!report.Failed()) return root;
    // The callback is told about nullptr after the tree is gone, so that whoever stored the root
    // in the first call drops it.
    DestroyAll(loader.BuiltRoots());
    if (rootMade) rootMade(nullptr);
    return nullptr;
}

GameObject* LoadTemplateText(std::string_view text, const std::string& file, const LoadContext& context,
                             Diagnostics& diag, const std::string& rootName) {
    // Without a template source or a callback this load stands alone; the empty function is simply
    // not called.
    return LoadTemplateDocument(text, file, context, diag, rootName, nullptr, {});
}

GameObject* LoadTemplateFile(const std::string& path, const LoadContext& context, Diagnostics& diag,
                             const std::string& rootName) {
    std::string text;
    if (!ReadTextFile(path, text, diag)) return nullptr;
    return LoadTemplateText(text, path, context, diag, rootName);
}

// Entries keep the project's order, so a position in the list is the build index. The builders
// hold references to project and assets, and both must outlive the list.
std::vector<SceneEntry> MakeSceneList(const ProjectSettings& project, const AssetRegistry& assets) {
    std::vector<SceneEntry> list;
    for (std::size_t i = 0; i < project.scenes.size(); ++i) {
        std::string path = project.FilePath(project.scenes[i].file);
        // The path is copied into the builder because the local string ends with this loop step.
        // The file is read anew at each call, so a changed scene file takes effect the next time
        // the scene is built.
        list.push_back({project.scenes[i].name, [&project, &assets, path](Scene& scene) {
                            // A builder returns just a bool, so its messages are collected here
                            // and written to the log before they are lost.
                            Diagnostics diag;
                            bool ok = LoadSceneFile(path, scene, LoadContext{&project, &assets}, diag);
                            diag.Log();
                            return ok;
                        }});
    }
    return list;
}

} // namespace engine
