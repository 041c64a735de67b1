/*
 * Reads an input file within a size limit and gives access to its JSON by pointer. ReadInputFile
 * turns a path into text or one error; DataFile parses such text into a document, and its queries
 * look values up there through Document::Find. Load or Parse has to succeed first, because until
 * then each lookup finds nothing. Reading a record goes one step further and fills a C++ struct
 * through its type information.
 */
#include "platform/engine/scene/data_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/engine/core/script_error.h"
#include "platform/engine/scene/json_text.h"
#include "platform/engine/scene/value_reader.h"

namespace engine {

using scene_detail::Json;

namespace {

// Completes the message "is ...: a ... must be a regular file", so each answer brings its own
// article.
const char* FileTypeName(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a pipe (FIFO)";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

std::string TooBig(const FileKind& kind) {
    return fmt::format("is larger than the {} a {} may have", SizeText(kind.maxBytes), kind.name);
}

/// Closes the descriptor on every path out.
struct FileHandle {
    // -1 means nothing is open, as after a failed open, and the destructor then leaves it alone.
    int fd = -1;
    ~FileHandle() {
        if (fd >= 0) ::close(fd);
    }
};

} // namespace

// Moves to a larger unit only when the size divides evenly, so a limit is never rounded: 1048576
// gives "1 MB", 2048 gives "2 KB" and 1536 stays "1536 bytes".
std::string SizeText(std::size_t bytes) {
    if (bytes >= (std::size_t{1} << 20) && bytes % (std::size_t{1} << 20) == 0)
        return fmt::format("{} MB", bytes >> 20);
    if (bytes >= 1024 && bytes % 1024 == 0) return fmt::format("{} KB", bytes >> 10);
    return fmt::format("{} bytes", bytes);
}

// out is assigned only at the very end, so it keeps its old text when the result is false.
bool ReadInputFile(const std::filesystem::path& path, const FileKind& kind, std::string& out,
                   Diagnostics& diag) {
    const std::string file = EchoName(path.string());
    // The type is looked at before opening: opening a FIFO for reading would wait for a writer, and
    // opening a device can have effects of its own.
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0) {
        diag.Error(file, "",
                   errno == ENOENT ? std::string("no such file")
                                   : fmt::format("cannot be read: {}", std::strerror(errno)));
        return false;
    }
    if (!S_ISREG(before.st_mode)) {
        diag.Error(file, "", fmt::format("is {}: a {} must be a regular file", FileTypeName(before.st_mode),
                                         kind.name));
        return false;
    }
    // Refuses an oversized file before it is opened or a buffer is allocated for it.
    if (static_cast<std::uintmax_t>(before.st_size) > kind.maxBytes) {
        diag.Error(file, "", TooBig(kind));
        return false;
    }
    // O_NONBLOCK keeps the open from hanging if the path has become a pipe since the stat.
    // O_NOCTTY keeps a terminal from becoming the controlling one, and O_CLOEXEC closes the
    // descriptor in programs started by exec.
    FileHandle handle{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (handle.fd < 0) {
        diag.Error(file, "", fmt::format("cannot be read: {}", std::strerror(errno)));
        return false;
    }
    // Checked again on what was opened: the path may have been swapped in between.
    struct stat opened {};
    if (::fstat(handle.fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        diag.Error(file, "", fmt::format("is {}: a {} must be a regular file", FileTypeName(opened.st_mode),
                                         kind.name));
        return false;
    }
    std::string text;
    // One byte more than the file's size: a 100-byte file gets 101, so the read that meets the end
    // still has room and returns 0 without growing the buffer. The min caps this at maxBytes + 1.
    text.resize(std::min<std::size_t>(static_cast<std::size_t>(opened.st_size), kind.maxBytes) + 1);
    std::size_t length = 0;
    for (;;) {
        // A full buffer means the file is longer than fstat said. Holding maxBytes + 1 bytes
        // already proves it too big, so reading stops there; below that the buffer doubles up to
        // the cap. With a limit of 1000, 808 grows to 1001.
        if (length == text.size()) {
            if (length > kind.maxBytes) break;
            text.resize(std::min(kind.maxBytes + 1, text.size() * 2));
        }
        ssize_t got = ::read(handle.fd, text.data() + length, text.size() - length);
        if (got < 0) {
            // A signal interrupted the call before any data arrived, so it is simply tried again.
            if (errno == EINTR) continue;
            diag.Error(file, "", fmt::format("cannot be read: {}", std::strerror(errno)));
            return false;
        }
        if (got == 0) break;
        length += static_cast<std::size_t>(got);
    }
    // A file that grew while it was read.
    if (length > kind.maxBytes) {
        diag.Error(file, "", TooBig(kind));
        return false;
    }
    // Cuts off the unused tail, which would otherwise stay in the text as zero bytes.
    text.resize(length);
    out = std::move(text);
    return true;
}

// Builds a pointer of one step and drops its leading slash, leaving the key in the form a longer
// pointer is put together from.
std::string PointerToken(std::string_view key) {
    scene_detail::Pointer p;
    p.Push(key);
    return p.Text().substr(1);
}

// --- Data files ------------------------------------------------------------------------------------

struct DataFile::Document {
    scene_detail::JsonDocument json;
    bool parsed = false;

    /// The value at a JSON pointer, or nullptr.
    const Json* Find(std::string_view pointer) const {
        if (!parsed) return nullptr;
        const Json* at = &json.Root();
        // An empty pointer names the whole document. Otherwise each turn takes one step off the
        // front: "/guns/0/name" gives guns, 0 and name.
        while (!pointer.empty()) {
            if (pointer[0] != '/') return nullptr;
            pointer.remove_prefix(1);
            std::size_t end = pointer.find('/');
            std::string_view raw = pointer.substr(0, end);
            // What is left keeps its leading slash, which the next turn checks for.
            pointer = end == std::string_view::npos ? std::string_view() : pointer.substr(end);
            std::string token;
            // Undoes the escapes in a single pass: ~1 stands for a slash and ~0 for a tilde, so
            // "a~1b" reads "a/b". As each pair is consumed whole, "~01" becomes "~1" and not a
            // slash.
            for (std::size_t i = 0; i < raw.size(); ++i) {
                if (raw[i] == '~' && i + 1 < raw.size()) {
                    token += raw[i + 1] == '1' ? '/' : '~';
                    ++i;
                } else {
                    token += raw[i];
                }
            }
            if (at->is_object()) {
                auto it = at->find(token);
                if (it == at->end()) return nullptr;
                at = &*it;
            } else if (at->is_array()) {
                // Digits only and at most nine of them, so stoul can neither throw nor overflow. A
                // sign finds nothing.
                if (token.empty() || token.size() > 9 ||
                    token.find_first_not_of("0123456789") != std::string::npos)
                    return nullptr;
                std::size_t index = std::stoul(token);
                if (index >= at->size()) return nullptr;
                at = &(*at)[index];
            } else {
                return nullptr;
            }
        }
        return at;
    }
};

DataFile::DataFile(std::string file, Diagnostics& diag)
    : file_(EchoName(file)), diag_(diag), start_(diag.ErrorCount()), doc_(std::make_unique<Document>()) {}

// Defined here, where Document is complete, because unique_ptr needs the full type to delete it.
DataFile::~DataFile() = default;

bool DataFile::Load(const std::filesystem::path& path, const FileKind& kind) {
    std::string text;
    if (!ReadInputFile(path, kind, text, diag_)) return false;
    return Parse(text);
}

bool DataFile::Parse(std::string_view text) {
    // A fresh document each time, so nothing of an earlier parse remains, even if this one fails.
    doc_ = std::make_unique<Document>();
    doc_->parsed = scene_detail::ParseJsonText(text, file_, doc_->json, diag_);
    return doc_->parsed;
}

// Works in two stages: the JSON is read into a Value, then the Value is written to out, which must
// point to an object of the given type. Don't rely on out after false.
bool DataFile::ReadRecord(std::string_view pointer, const TypeInfo& type, void* out) {
    const Json* at = doc_->Find(pointer);
    if (!at) {
        Error(std::string(pointer), "missing");
        return false;
    }
    scene_detail::Reporter report(file_, diag_);
    // Starts the reporter at the record's own place, so faults inside it are reported with their
    // pointer from the document's root.
    report.At().Reset(std::string(pointer));
    LoadContext context;
    scene_detail::ValueReader reader(report, context, nullptr, nullptr);
    TypeDesc desc{ValueKind::Record};
    // The reader asks the description for its record type through a plain function pointer, so the type
    // travels through a slot this thread owns for the call.
    thread_local const TypeInfo* current = nullptr;
    current = &type;
    desc.target = [] { return current; };
    Value value;
    if (!reader.Read(*at, desc, value)) return false;
    try {
        RecordFromValue(type, value, out);
    } catch (const ScriptError& e) {
        report.Error(e.what());
        return false;
    }
    return true;
}

// Says nothing if the value is missing or isn't an object; only keys outside the list concern it.
void DataFile::CheckKeys(std::string_view pointer, std::initializer_list<std::string_view> allowed) {
    const Json* at = doc_->Find(pointer);
    if (!at || !at->is_object()) return;
    scene_detail::Reporter report(file_, diag_);
    report.At().Reset(std::string(pointer));
    scene_detail::CheckKeys(*at, allowed, report);
}

// A value that is present but null counts as there, since Find returns nullptr only when the
// pointer leads nowhere.
bool DataFile::Has(std::string_view pointer) const {
    return doc_->Find(pointer) != nullptr;
}

bool DataFile::IsObject(std::string_view pointer) const {
    const Json* at = doc_->Find(pointer);
    return at && at->is_object();
}

// These are plain keys, not pointer steps: one that holds a slash has to go through PointerToken
// before it is put into a pointer.
std::vector<std::string> DataFile::Keys(std::string_view pointer) const {
    std::vector<std::string> keys;
    const Json* at = doc_->Find(pointer);
    if (!at || !at->is_object()) return keys;
    for (auto it = at->begin(); it != at->end(); ++it)
        keys.emplace_back(it.key());
    return keys;
}

// -1 sets a missing value or one that isn't a list apart from an empty list, which gives 0.
long DataFile::ListSize(std::string_view pointer) const {
    const Json* at = doc_->Find(pointer);
    return at && at->is_array() ? static_cast<long>(at->size()) : -1;
}

std::string DataFile::Describe(std::string_view pointer) const {
    const Json* at = doc_->Find(pointer);
    return at ? scene_detail::DescribeJson(*at) : std::string("nothing");
}

void DataFile::Error(std::string pointer, std::string message) {
    diag_.Error(file_, std::move(pointer), std::move(message));
}

void DataFile::Warning(std::string pointer, std::string message) {
    diag_.Warning(file_, std::move(pointer), std::move(message));
}

} // namespace engine
