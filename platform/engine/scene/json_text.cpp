/*
 * Turns JSON text into a tree of small values that live in one arena, and supplies the pointers
 * and wording for messages about them. ParseJsonText runs nlohmann's SAX parser into a
 * DocumentBuilder, which gathers the children of open containers in a pending list and copies them
 * into the arena as one contiguous run when the container closes. Strings and keys are copied
 * there too, so finished values depend on the JsonDocument and not on the input text. Syntax
 * errors end the parse, while repeated keys are reported and the parse goes on.
 */
#include "platform/engine/scene/json_text.h"

#include "platform/engine/scene/data_file.h"

#include <algorithm>
#include <cstring>
#include <fmt/format.h>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

namespace engine::scene_detail {

// --- Values ----------------------------------------------------------------------------------------

std::int64_t Json::Int() const {
    // Unsigned values above the signed 64-bit maximum wrap: 18446744073709551615 comes back as -1.
    switch (type_) {
    case Type::Int:
        return v_.i;
    case Type::Unsigned:
        return static_cast<std::int64_t>(v_.u);
    default:
        return 0;
    }
}

double Json::Number() const {
    switch (type_) {
    case Type::Int:
        return static_cast<double>(v_.i);
    case Type::Unsigned:
        return static_cast<double>(v_.u);
    case Type::Float:
        return v_.d;
    default:
        return 0;
    }
}

Json::Iterator Json::begin() const {
    // Only one of the two iterator pointers is set, and which one tells Iterator whether it walks
    // members or elements. Scalars give two nulls here and in end(), so a loop over them runs zero
    // times.
    if (type_ == Type::Array) return {v_.items, nullptr};
    if (type_ == Type::Object) return {nullptr, v_.members};
    return {};
}

Json::Iterator Json::end() const {
    if (type_ == Type::Array) return {v_.items + size_, nullptr};
    if (type_ == Type::Object) return {nullptr, v_.members + size_};
    return {};
}

Json::Iterator Json::find(std::string_view key) const {
    if (type_ != Type::Object) return end();
    // A linear scan in file order, so of a key given twice the first value is found.
    for (std::uint32_t i = 0; i < size_; ++i)
        if (v_.members[i].key == key) return {nullptr, v_.members + i};
    return end();
}

std::string Json::dump() const {
    switch (type_) {
    case Type::Null:
        return "null";
    case Type::Bool:
        return v_.b ? "true" : "false";
    case Type::Int:
        return std::to_string(v_.i);
    case Type::Unsigned:
        return std::to_string(v_.u);
    case Type::Float:
        return fmt::format("{}", v_.d);
    case Type::String:
        return fmt::format("\"{}\"", Str());
    case Type::Array:
        return "[...]";
    case Type::Object:
        return "{...}";
    }
    return "null";
}

JsonDocument::JsonDocument() = default;
JsonDocument::~JsonDocument() = default;

void* JsonDocument::Allocate(std::size_t bytes) {
    bytes = (bytes + 7) & ~std::size_t(7); // everything here is 8-byte aligned
    if (bytes > left_) {
        // Blocks double up to 4 MB: a big scene takes a handful.
        std::size_t size = std::min<std::size_t>(
            std::size_t(16 * 1024) << std::min<std::size_t>(blocks_.size(), 8), std::size_t(4) << 20);
        // The steps run 16 KB, 32 KB and so on to 4 MB from the ninth block. A larger request gets
        // a block of its own size. Whatever was left in the previous block is given up, but that
        // block stays owned, so values in it remain valid.
        size = std::max(size, bytes);
        blocks_.push_back(std::make_unique<char[]>(size));
        next_ = blocks_.back().get();
        left_ = size;
    }
    void* out = next_;
    next_ += bytes;
    left_ -= bytes;
    return out;
}

// Builds the document from nlohmann's SAX events; containers are laid out once complete, and keys given
// twice are noticed then.
class DocumentBuilder {
public:
    using Sax = nlohmann::json;
    DocumentBuilder(JsonDocument& doc, const std::string& file, Diagnostics& diag)
        : doc_(doc), file_(file), diag_(diag) {}

    bool null() { return Add(Json{}); }
    bool boolean(bool v) {
        Json j;
        j.type_ = Json::Type::Bool;
        j.v_.b = v;
        return Add(j);
    }
    bool number_integer(Sax::number_integer_t v) {
        Json j;
        j.type_ = Json::Type::Int;
        j.v_.i = v;
        return Add(j);
    }
    bool number_unsigned(Sax::number_unsigned_t v) {
        Json j;
        j.type_ = Json::Type::Unsigned;
        j.v_.u = v;
        return Add(j);
    }
    bool number_float(Sax::number_float_t v, const Sax::string_t&) {
        Json j;
        j.type_ = Json::Type::Float;
        j.v_.d = v;
        return Add(j);
    }
    bool string(Sax::string_t& v) {
        Json j;
        j.type_ = Json::Type::String;
        j.v_.s = Copy(v).data();
        j.size_ = static_cast<std::uint32_t>(v.size());
        return Add(j);
    }
    bool binary(Sax::binary_t&) { return Add(Json{}); } // JSON text has none
    bool start_object(std::size_t) { return Start(true); }
    // Held in key_ until the value that follows takes it, in Add for a scalar or in Start for a
    // container.
    bool key(Sax::string_t& k) {
        key_ = Copy(k);
        return true;
    }
    bool end_object() {
        // Copied, because pop_back below destroys the original. For {"a":[1,2]}, closing the list
        // moves 1 and 2 from pending_ to the arena and adds the list under "a"; closing the object
        // then does the same with that one member and stores the root.
        const Frame frame = frames_.back();
        const std::size_t count = pending_.size() - frame.start;
        auto* members =
            static_cast<Json::Member*>(doc_.Allocate(sizeof(Json::Member) * std::max<std::size_t>(count, 1)));
        for (std::size_t i = 0; i < count; ++i)
            new (&members[i]) Json::Member(pending_[frame.start + i]);
        // Has to run before the frame is popped, as the reported pointer is built from the open
        // frames.
        CheckKeys(members, count);
        frames_.pop_back();
        pending_.resize(frame.start);
        Json j;
        j.type_ = Json::Type::Object;
        j.size_ = static_cast<std::uint32_t>(count);
        j.v_.members = members;
        // The children have overwritten key_, so the key this object had in its parent is restored
        // for Add.
        key_ = frame.key;
        return Add(j);
    }
    bool start_array(std::size_t) { return Start(false); }
    bool end_array() {
        const Frame frame = frames_.back();
        const std::size_t count = pending_.size() - frame.start;
        auto* items = static_cast<Json*>(doc_.Allocate(sizeof(Json) * std::max<std::size_t>(count, 1)));
        for (std::size_t i = 0; i < count; ++i)
            new (&items[i]) Json(pending_[frame.start + i].value);
        frames_.pop_back();
        pending_.resize(frame.start);
        Json j;
        j.type_ = Json::Type::Array;
        j.size_ = static_cast<std::uint32_t>(count);
        j.v_.items = items;
        key_ = frame.key;
        return Add(j);
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
        failed_ = true;
        position_ = position;
        error_ = ex.what();
        return false;
    }
    bool Failed() const { return failed_; }
    const std::string& ErrorText() const { return error_; }
    std::size_t ErrorPosition() const { return position_; }

private:
    struct Frame {
        std::size_t start;    ///< its first element in pending_
        std::string_view key; ///< its key in the parent object
        std::size_t index;    ///< its index in the parent array
        bool object;
    };

    std::string_view Copy(const std::string& s) {
        char* p = static_cast<char*>(doc_.Allocate(std::max<std::size_t>(s.size(), 1)));
        std::memcpy(p, s.data(), s.size());
        return {p, s.size()};
    }
    bool Start(bool object) {
        // Taken before the new frame is pushed: the number of finished siblings in the parent is
        // the index of this one.
        std::size_t index = frames_.empty() ? 0 : pending_.size() - frames_.back().start;
        frames_.push_back({pending_.size(), key_, index, object});
        key_ = {};
        return true;
    }
    bool Add(const Json& j) {
        if (frames_.empty())
            doc_.root_ = j;
        else
            pending_.push_back({key_, j});
        key_ = {};
        return true;
    }
    // The pointer of the innermost open container.
    std::string PointerOfTop() const {
        Pointer p;
        // The outermost frame has the empty pointer, so tokens start at the second, and the frame
        // above decides between key and index. The second object in a top-level list "objects"
        // gives "/objects/1".
        for (std::size_t i = 1; i < frames_.size(); ++i) {
            if (frames_[i - 1].object)
                p.Push(frames_[i].key);
            else
                p.Push(frames_[i].index);
        }
        return p.Text();
    }
    void ReportTwice(std::string_view key) {
        Pointer at(PointerOfTop());
        at.Push(key);
        diag_.Error(file_, at.Text(), fmt::format("key \"{}\" is given twice", key));
    }
    // Small objects are compared pair by pair without allocating. Larger ones sort a copy of the
    // keys, which leaves the members in file order. A key given three times is reported twice by
    // the first way, once by the second.
    void CheckKeys(const Json::Member* members, std::size_t count) {
        if (count < 2) return;
        if (count <= 16) {
            for (std::size_t i = 1; i < count; ++i)
                for (std::size_t j = 0; j < i; ++j)
                    if (members[i].key == members[j].key) {
                        ReportTwice(members[i].key);
                        break;
                    }
            return;
        }
        std::vector<std::string_view> keys(count);
        for (std::size_t i = 0; i < count; ++i)
            keys[i] = members[i].key;
        std::sort(keys.begin(), keys.end());
        // Equal keys are neighbours now; looking two back reports only the second of a run.
        for (std::size_t i = 1; i < count; ++i)
            if (keys[i] == keys[i - 1] && (i < 2 || keys[i - 2] != keys[i])) ReportTwice(keys[i]);
    }

    JsonDocument& doc_;
    const std::string& file_;
    Diagnostics& diag_;
    std::vector<Frame> frames_;
    std::vector<Json::Member> pending_;
    std::string_view key_;
    bool failed_ = false;
    std::size_t position_ = 0;
    std::string error_;
};

namespace {

// nlohmann says "[json.exception.parse_error.101] parse error at line 3, column 5: syntax error ...":
// keep what follows the position.
std::string SyntaxMessage(const std::string& what) {
    std::size_t column = what.find("column ");
    if (column != std::string::npos) {
        std::size_t colon = what.find(": ", column);
        if (colon != std::string::npos) return what.substr(colon + 2);
    }
    // Messages with no position, such as number overflow, lose only the bracketed id.
    std::size_t bracket = what.find("] ");
    return bracket != std::string::npos ? what.substr(bracket + 2) : what;
}

} // namespace

// Repeated keys do not make this false; they show only in diag, so callers that must refuse them
// check there. The last two flags of sax_parse make text after the document an error and skip
// comments.
bool ParseJsonText(std::string_view text, const std::string& file, JsonDocument& out, Diagnostics& diag) {
    DocumentBuilder builder(out, file, diag);
    bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder,
                                        nlohmann::detail::input_format_t::json, true, true);
    if (ok && !builder.Failed()) return true;
    // Counted here from the offending character (the last one read), as nlohmann does not give a line
    // for every kind of error (number overflow).
    std::size_t offending =
        std::min(builder.ErrorPosition() > 0 ? builder.ErrorPosition() - 1 : 0, text.size());
    std::size_t line = 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + offending, '\n'));
    std::size_t lineStart = text.rfind('\n', offending == 0 ? 0 : offending - 1);
    std::size_t column =
        lineStart == std::string_view::npos || offending == 0 ? offending + 1 : offending - lineStart;
    std::string message = builder.Failed() ? SyntaxMessage(builder.ErrorText()) : "malformed JSON";
    diag.Error(file, fmt::format("line {}, column {}", line, column), message);
    return false;
}

bool ReadTextFile(const std::string& path, std::string& out, Diagnostics& diag) {
    return ReadInputFile(path, kContentFile, out, diag);
}

// Returns the length before the token, which Pop takes to undo it. Escaping goes character by
// character, so no escape is escaped again: "a/b~c" adds "/a~1b~0c".
std::size_t Pointer::Push(std::string_view key) {
    std::size_t mark = text_.size();
    text_ += '/';
    for (char c : key) {
        if (c == '~')
            text_ += "~0";
        else if (c == '/')
            text_ += "~1";
        else
            text_ += c;
    }
    return mark;
}

std::size_t Pointer::Push(std::size_t index) {
    std::size_t mark = text_.size();
    text_ += '/';
    text_ += std::to_string(index);
    return mark;
}

std::string DescribeJson(const Json& j) {
    switch (j.type()) {
    case Json::Type::Null:
        return "null";
    case Json::Type::Bool:
        return j.Bool() ? "true" : "false";
    case Json::Type::String: {
        std::string_view s = j.Str();
        if (s.size() > 40) return fmt::format("\"{}...\"", s.substr(0, 37));
        return fmt::format("\"{}\"", s);
    }
    case Json::Type::Int:
    case Json::Type::Unsigned:
    case Json::Type::Float:
        return j.dump();
    case Json::Type::Array:
        return j.empty() ? "an empty list" : fmt::format("a list of {}", j.size());
    case Json::Type::Object:
        return "an object";
    }
    return "a value";
}

namespace {
// Levenshtein distance ignoring case, kept in one row. Before row[j] is overwritten it holds the
// distance for the previous prefix of a, and diagonal keeps the old value to its left. "speed" to
// "Sped" is 1.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t up = row[j];
            char x = static_cast<char>(std::tolower(static_cast<unsigned char>(a[i - 1])));
            char y = static_cast<char>(std::tolower(static_cast<unsigned char>(b[j - 1])));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (x == y ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}
} // namespace

std::string ClosestName(std::string_view name, const std::vector<std::string_view>& candidates) {
    // The length limits here and in the loop bound the work, which grows with the product of the
    // two lengths.
    if (name.size() > 64) return {};
    std::string_view best;
    // The comparison below is strict, so this limit is one above the edits allowed: a third of the
    // name, at least one. Nine bytes allow 3 edits, two bytes allow 1. Ties keep the earlier
    // candidate.
    std::size_t bestDistance = std::max<std::size_t>(1, name.size() / 3) + 1;
    for (std::string_view c : candidates) {
        if (c.size() > 64) continue;
        std::size_t d = EditDistance(name, c);
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return std::string(best);
}

// The leading space lets the result be appended to a message as it is, found or not.
std::string Suggestion(std::string_view name, const std::vector<std::string_view>& candidates) {
    std::string best = ClosestName(name, candidates);
    return best.empty() ? std::string() : fmt::format(" (did you mean \"{}\"?)", best);
}

} // namespace engine::scene_detail
