#pragma once
// Internal to the scene library: content text read into a compact JSON document, and JSON pointers.
// nlohmann-json reads the text (comments allowed); its SAX events build the document in one arena, so a
// scene of thousands of objects costs a few large allocations instead of one per value, and nothing to
// free value by value.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/scene/diagnostics.h"

namespace engine::scene_detail {

/// A read-only JSON value of a JsonDocument. Object members keep the file's order.
class Json {
public:
    enum class Type : std::uint8_t { Null, Bool, Int, Unsigned, Float, String, Array, Object };
    struct Member;

    /// Iterates an array's elements or an object's members (key() for members only).
    class Iterator {
    public:
        Iterator() = default;
        Iterator(const Json* element, const Member* member) : element_(element), member_(member) {}
        const Json& operator*() const;
        const Json* operator->() const { return &**this; }
        std::string_view key() const;
        const Json& value() const { return **this; }
        Iterator& operator++();
        bool operator==(const Iterator& o) const { return element_ == o.element_ && member_ == o.member_; }

    private:
        const Json* element_ = nullptr;
        const Member* member_ = nullptr;
    };

    Type type() const { return type_; }
    bool is_null() const { return type_ == Type::Null; }
    bool is_boolean() const { return type_ == Type::Bool; }
    bool is_number() const { return type_ == Type::Int || type_ == Type::Unsigned || type_ == Type::Float; }
    bool is_number_integer() const { return type_ == Type::Int || type_ == Type::Unsigned; }
    bool is_number_unsigned() const { return type_ == Type::Unsigned; }
    bool is_number_float() const { return type_ == Type::Float; }
    bool is_string() const { return type_ == Type::String; }
    bool is_array() const { return type_ == Type::Array; }
    bool is_object() const { return type_ == Type::Object; }

    bool Bool() const { return type_ == Type::Bool && v_.b; }
    /// Integers as they are; 0 for anything else.
    std::int64_t Int() const;
    std::uint64_t Unsigned() const {
        return type_ == Type::Unsigned ? v_.u : static_cast<std::uint64_t>(Int());
    }
    /// Any number as a double.
    double Number() const;
    std::string_view Str() const {
        return type_ == Type::String ? std::string_view(v_.s, size_) : std::string_view();
    }

    /// Elements of an array, members of an object; 0 otherwise.
    std::size_t size() const { return is_array() || is_object() ? size_ : 0; }
    bool empty() const { return size() == 0; }
    const Json& operator[](std::size_t i) const { return v_.items[i]; }
    Iterator begin() const;
    Iterator end() const;
    /// The member with the key, or end().
    Iterator find(std::string_view key) const;
    /// The value as JSON text (numbers, strings and literals; containers as "[...]" / "{...}").
    std::string dump() const;

private:
    friend class DocumentBuilder;
    Type type_ = Type::Null;
    std::uint32_t size_ = 0;
    union {
        bool b;
        std::int64_t i;
        std::uint64_t u;
        double d;
        const char* s;
        const Json* items;
        const Member* members;
    } v_{};
};

struct Json::Member {
    std::string_view key;
    Json value;
};

inline const Json& Json::Iterator::operator*() const {
    return member_ ? member_->value : *element_;
}
inline std::string_view Json::Iterator::key() const {
    return member_ ? member_->key : std::string_view();
}
inline Json::Iterator& Json::Iterator::operator++() {
    if (member_)
        ++member_;
    else
        ++element_;
    return *this;
}

/// A parsed document: its values live as long as it does.
class JsonDocument {
public:
    JsonDocument();
    ~JsonDocument();
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;
    const Json& Root() const { return root_; }

private:
    friend class DocumentBuilder;
    void* Allocate(std::size_t bytes);
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* next_ = nullptr;
    std::size_t left_ = 0;
    Json root_;
};

/// Parses content text (comments allowed). A syntax error is reported with its line and column and gives
/// false; a key given twice in one object is an error too (the document is still made).
bool ParseJsonText(std::string_view text, const std::string& file, JsonDocument& out, Diagnostics& diag);
/// Reads a whole content file through the bounded reader (data_file.h); false (reported) when it cannot.
bool ReadTextFile(const std::string& path, std::string& out, Diagnostics& diag);

/// A JSON pointer built while walking a document: push a token, pop back to a mark.
class Pointer {
public:
    Pointer() = default;
    explicit Pointer(std::string base) : text_(std::move(base)) {}
    std::size_t Push(std::string_view key);
    std::size_t Push(std::size_t index);
    void Pop(std::size_t mark) { text_.resize(mark); }
    void Reset(std::string base) { text_ = std::move(base); }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

/// Pushes a token for the scope.
class PointerScope {
public:
    template <class T> PointerScope(Pointer& p, T token) : p_(p), mark_(p.Push(token)) {}
    ~PointerScope() { p_.Pop(mark_); }
    PointerScope(const PointerScope&) = delete;
    PointerScope& operator=(const PointerScope&) = delete;

private:
    Pointer& p_;
    std::size_t mark_;
};

/// How a JSON value reads in a message: "\"abc\"", "2.5", "a list of 3", "an object", "null".
std::string DescribeJson(const Json& j);
/// The closest of the candidates to name when it is close enough to be a likely typo, else empty.
std::string ClosestName(std::string_view name, const std::vector<std::string_view>& candidates);
/// " (did you mean \"x\"?)" or empty.
std::string Suggestion(std::string_view name, const std::vector<std::string_view>& candidates);

} // namespace engine::scene_detail
