#pragma once
// The one checked way to read an input file of the game: content, the touch-controls configuration, ids,
// runner scripts. ReadInputFile takes regular files only (no devices, FIFOs or folders) up to a size cap
// per kind, so a hostile path can neither hang nor exhaust memory. DataFile parses the text as content
// JSON (syntax errors with line and column) and reads reflected records out of it through the same value
// reader as scene fields, with the same errors: file, JSON pointer, expected and found.

#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/reflection.h"
#include "platform/engine/scene/diagnostics.h"

namespace engine {

/// What an input file is, for messages, and the most bytes it may hold.
struct FileKind {
    std::string_view name;
    std::size_t maxBytes;
};

inline constexpr FileKind kContentFile{"content file", std::size_t{16} << 20};
inline constexpr FileKind kScriptFile{"script", std::size_t{1} << 20};
inline constexpr FileKind kTouchConfigFile{"touch-controls configuration", std::size_t{1} << 20};
inline constexpr FileKind kIdsFile{"ids file", std::size_t{256} << 10};
inline constexpr FileKind kCatalogueFile{"catalogue", std::size_t{4} << 20};

/// Reads the whole file into out. False with one error in diag (naming the file, and the cap when it is
/// too big) for anything but a readable regular file within the kind's cap.
bool ReadInputFile(const std::filesystem::path& path, const FileKind& kind, std::string& out,
                   Diagnostics& diag);

/// "1 MB", "256 KB", "12 bytes".
std::string SizeText(std::size_t bytes);

/// Registers a plain record for data files once (later calls keep the first registration).
template <class T>
void RegisterRecord(std::string name) {
    if (!TypeRegistry::Of<T>()->isRecord) TypeRegistry::Get().Register<T>(std::move(name));
}

/// One parsed data file. Pointers are JSON pointers into it ("" is the whole document, "/steps/3").
class DataFile {
public:
    /// file: the name messages give.
    DataFile(std::string file, Diagnostics& diag);
    ~DataFile();
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    /// Reads and parses the file; false (reported) when it cannot be read or is not JSON.
    bool Load(const std::filesystem::path& path, const FileKind& kind);
    /// Parses text; false (reported) when it is not JSON.
    bool Parse(std::string_view text);

    /// Reads the value at the pointer into a registered record; fields the file leaves out keep their
    /// values in out. False after reporting every mistake (out is then unchanged).
    bool ReadRecord(std::string_view pointer, const TypeInfo& type, void* out);
    template <ReflectedRecord T>
    bool Read(std::string_view pointer, T& out) {
        return ReadRecord(pointer, *TypeRegistry::Of<T>(), &out);
    }

    /// Reports each key of the object at the pointer that is not allowed (with a "did you mean").
    void CheckKeys(std::string_view pointer, std::initializer_list<std::string_view> allowed);
    /// Whether the document has a value at the pointer.
    bool Has(std::string_view pointer) const;
    /// Whether the value at the pointer is an object.
    bool IsObject(std::string_view pointer) const;
    /// The keys of the object at the pointer, in the file's order (empty for anything else).
    std::vector<std::string> Keys(std::string_view pointer) const;
    /// The length of the list at the pointer, or -1 when the value there is no list.
    long ListSize(std::string_view pointer) const;
    /// "an object", "a list of 3", "\"abc\"" ... for the value at the pointer ("nothing" when absent).
    std::string Describe(std::string_view pointer) const;

    void Error(std::string pointer, std::string message);
    void Warning(std::string pointer, std::string message);
    const std::string& File() const { return file_; }
    /// True when an error was reported through this file since it was made.
    bool Failed() const { return diag_.ErrorCount() > start_; }

private:
    struct Document;
    std::string file_;
    Diagnostics& diag_;
    int start_;
    std::unique_ptr<Document> doc_;
};

/// Escapes a key as a JSON pointer token ("a/b" -> "a~1b").
std::string PointerToken(std::string_view key);

} // namespace engine
