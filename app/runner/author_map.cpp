/*
 * Rebuilds an objective map's checkpoint chain inside scene JSON. AuthorMap loads the scene, walks
 * the object path through children and include entries, edits the MapManager fields in memory and
 * writes the files at the end. Documents owns every loaded tree, and the other helpers hand out
 * pointers and references into those trees, so it must outlive them. Helpers give up by throwing
 * Failure, which AuthorMap turns into a result.
 */
#include "app/runner/author_map.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

namespace runner {

namespace {
using Json = nlohmann::ordered_json;

// Not a std::exception, so AuthorMap needs a separate catch for it.
struct Failure {
    std::string message;
};

Json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Failure{fmt::format("{}: cannot be read", file.string())};
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    try {
        // The last two arguments let the parser throw and make it skip comments in the file.
        return Json::parse(text, nullptr, true, true);
    } catch (const Json::parse_error& e) {
        throw Failure{fmt::format("{}: {}", file.string(), e.what())};
    }
}

void WriteJson(const std::filesystem::path& file, const Json& doc) {
    // Next to the target, so the rename stays within one folder.
    const std::filesystem::path temp = file.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << doc.dump(2) << '\n';
        if (!out) throw Failure{fmt::format("{}: cannot be written", temp.string())};
    }
    // Written whole, then put in place: a failed write never leaves half a scene.
    std::filesystem::rename(temp, file);
}

/// An object of a scene (or of an included file), and the file that holds it.
struct Found {
    // Null when nothing matched; otherwise it points into a tree owned by Documents.
    Json* object = nullptr;
    // Includes below the object are relative to this file, not to the scene.
    std::filesystem::path file;
};

/// Included files are loaded once and written back when they change.
struct Documents {
    // Each tree has its own allocation, so references from Load stay valid when the vector grows.
    std::vector<std::pair<std::filesystem::path, std::unique_ptr<Json>>> docs;
    Json& Load(const std::filesystem::path& file) {
        for (auto& [path, doc] : docs)
            if (path == file) return *doc;
        docs.emplace_back(file, std::make_unique<Json>(ReadJson(file)));
        return *docs.back().second;
    }
};

/// The entry itself, or the tree an include entry stands for.
Found Resolve(Json& entry, const std::filesystem::path& file, Documents& docs) {
    if (entry.is_object() && entry.contains("include")) {
        // Relative to the including file: "parts/map.json" named in levels/a.json opens
        // levels/parts/map.json.
        const std::filesystem::path included = file.parent_path() / entry["include"].get<std::string>();
        Json& doc = docs.Load(included);
        if (!doc.contains("object")) throw Failure{fmt::format("{}: no \"object\"", included.string())};
        return {&doc["object"], included};
    }
    return {&entry, file};
}

// An object without a name is matched as "GameObject".
std::string NameOf(const Json& object) { return object.value("name", std::string("GameObject")); }

// "World/Map" gives two parts; an empty path gives none, which AuthorMap rejects.
std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> parts;
    std::stringstream in(path);
    for (std::string part; std::getline(in, part, '/');) parts.push_back(part);
    return parts;
}

// Matches one name per level and recurses with the file that holds the match. The scan goes on
// after a match, so two siblings with the same name fail instead of the first one winning.
// Resolving every sibling also loads the files they include.
Found FindObject(Json& list, const std::filesystem::path& file, const std::vector<std::string>& names,
                 std::size_t depth, Documents& docs) {
    if (!list.is_array()) return {};
    Found match;
    for (Json& entry : list) {
        Found f = Resolve(entry, file, docs);
        if (NameOf(*f.object) != names[depth]) continue;
        if (match.object) throw Failure{fmt::format("more than one object at \"{}\"", names[depth])};
        match = f;
    }
    if (!match.object || depth + 1 == names.size()) return match;
    // A missing key becomes null here, which the array check in the next call reports as not
    // found.
    Json& children = (*match.object)["children"];
    return FindObject(children, match.file, names, depth + 1, docs);
}

Json& MapComponent(Json& object) {
    if (object.contains("components"))
        for (Json& c : object["components"])
            if (c.value("type", std::string()) == "MapManager") {
                // Callers can then add keys without checking whether the component had any fields.
                if (!c.contains("fields") || c["fields"].is_null()) c["fields"] = Json::object();
                return c;
            }
    throw Failure{"the object has no MapManager"};
}
} // namespace

AuthorMapResult AuthorMap(const AuthorMapRequest& request) {
    AuthorMapResult result;
    try {
        Documents docs;
        const std::filesystem::path sceneFile = request.sceneFile;
        Json& scene = docs.Load(sceneFile);
        const std::vector<std::string> names = Split(request.objectPath);
        if (names.empty()) throw Failure{"no object path"};
        Found map = FindObject(scene["objects"], sceneFile, names, 0, docs);
        if (!map.object) throw Failure{fmt::format("no object at path \"{}\"", request.objectPath)};
        Json& fields = MapComponent(*map.object)["fields"];
        if (!fields.contains("CheckPoints") || fields["CheckPoints"].is_null()) fields["CheckPoints"] = Json::array();
        // Fetched afresh each time: adding a key to an ordered object moves its values.
        auto checkpointsOf = [&fields]() -> Json& { return fields["CheckPoints"]; };

        // With drawWaypoints false the stored chain is left alone and only the requested
        // operations below apply.
        if (fields.value("drawWaypoints", true)) {
            Json waypoints = Json::array();
            Json& children = (*map.object)["children"];
            if (children.is_null()) children = Json::array();
            std::size_t i = 0;
            for (Json& entry : children) {
                Json& child = *Resolve(entry, map.file, docs).object;
                child["name"] = std::to_string(i);
                // For the path "World/Map", child 2 is renamed "2" and its ref is "World/Map/2".
                // The ref relies on the new name, so both use the same index.
                const Json ref = {{"ref", request.objectPath + "/" + std::to_string(i)}};
                waypoints.push_back(ref);
                Json& checkpoints = checkpointsOf();
                while (checkpoints.size() <= i) checkpoints.push_back(Json::object());
                // Only Target changes; the record's other values survive. With 3 children and 5
                // records, records 3 and 4 stay as they were.
                checkpoints[i]["Target"] = ref;
                ++i;
            }
            fields["WayPoints"] = std::move(waypoints);
            Json& checkpoints = checkpointsOf();
            result.lines.push_back(fmt::format("WayPoints: {} checkpoints", i));
            for (std::size_t k = 0; k < i; ++k) {
                // Included children come from the documents already loaded, so this sees the new
                // names without reading a file again.
                const Json& child = *Resolve(children[k], map.file, docs).object;
                const Json position = child.value("position", Json::array({0, 0, 0}));
                result.lines.push_back(fmt::format("  {} at {} radius {}", k, position.dump(),
                                                   checkpoints[k].value("CompletionDistance", 0)));
            }
        }
        Json& checkpoints = checkpointsOf();
        const std::size_t wayPointCount = fields.contains("WayPoints") ? fields["WayPoints"].size() : 0;
        if (request.updateNames) {
            // Can only fail when the rebuild was skipped, since the rebuild leaves at least one
            // record per waypoint.
            if (checkpoints.size() < wayPointCount) throw Failure{"fewer CheckPoints than WayPoints"};
            for (std::size_t i = 0; i < wayPointCount; ++i) checkpoints[i]["Name"] = "CheckPoint " + std::to_string(i);
            result.lines.push_back("UpdateNames");
        }
        // Copies one map field into every checkpoint, including records beyond the waypoints, and
        // uses the fallback when the map lacks that field.
        auto batch = [&](bool asked, const char* from, const char* to, const Json& fallback) {
            if (!asked) return;
            const Json value = fields.contains(from) ? fields[from] : fallback;
            for (Json& c : checkpoints) c[to] = value;
            result.lines.push_back(fmt::format("{} -> {}", from, to));
        };
        batch(request.objectiveBatch, "BatchObjectiveText", "ObjectiveText", "");
        batch(request.objectiveCompletion, "BatchCompletionDistance", "CompletionDistance", 0);
        // Without a BatchClip this sets every Clip to null.
        batch(request.objectiveClip, "BatchClip", "Clip", nullptr);

        // Nothing is written before this point, so a Failure during the edits leaves the files on
        // disk untouched. Every loaded document is written, even one opened only to compare a
        // name.
        for (auto& [path, doc] : docs.docs) WriteJson(path, *doc);
        result.ok = true;
    } catch (const Failure& f) {
        // Replaces the progress lines gathered so far, leaving just the error; ok is still false.
        result.lines = {f.message};
    } catch (const std::exception& e) {
        // Covers JSON type errors, such as a name that is not a string, and a failed rename.
        result.lines = {e.what()};
    }
    return result;
}

} // namespace runner
