#pragma once
// Value: a data value as scenes, events, messages and reflection pass it around.

#include <cstdint>
#include <string>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine/core/object_table.h"
#include "platform/engine/math/math.h"

namespace engine {

/// A pointer to a struct argument that has no data form (a collision, pointer data), with its type.
struct Opaque {
    const void* pointer = nullptr;
    const std::type_info* type = nullptr;
    bool operator==(const Opaque&) const = default;
};

class Value {
public:
    using List = std::vector<Value>;
    using Record = std::vector<std::pair<std::string, Value>>;
    struct RecordValue {
        Record fields;
        friend bool operator==(const RecordValue& a, const RecordValue& b);
    };

    Value() = default;
    Value(bool v) : data_(v) {}
    Value(int v) : data_(v) {}
    Value(float v) : data_(v) {}
    Value(double v) : data_(static_cast<float>(v)) {}
    Value(std::string v) : data_(std::move(v)) {}
    Value(const char* v) : data_(std::string(v)) {}
    Value(Vector2 v) : data_(v) {}
    Value(Vector3 v) : data_(v) {}
    Value(Vector4 v) : data_(v) {}
    Value(Color v) : data_(v) {}
    Value(Quaternion v) : data_(v) {}
    Value(ObjectId v) : data_(v) {}
    Value(Opaque v) : data_(v) {}
    Value(List v) : data_(std::move(v)) {}
    Value(RecordValue v) : data_(std::move(v)) {}

    bool IsNone() const { return data_.index() == 0; }
    template <class T> bool Is() const { return std::holds_alternative<T>(data_); }
    template <class T> const T* As() const { return std::get_if<T>(&data_); }
    template <class T> T* As() { return std::get_if<T>(&data_); }

    /// Numbers convert between int and float; everything else must match exactly.
    bool ToBool(bool& out) const;
    bool ToInt(int& out) const;
    bool ToFloat(float& out) const;

    /// A field of a record value, or nullptr.
    const Value* Field(std::string_view name) const;

    /// A short readable form for messages ("3", "\"text\"", "(1, 2, 3)", "object #5").
    std::string Describe() const;
    /// The kind's name as data files call it ("int", "string", "vector3" ...).
    std::string_view KindName() const;

    bool operator==(const Value&) const = default;

private:
    std::variant<std::monostate, bool, int, float, std::string, Vector2, Vector3, Vector4, Color, Quaternion,
                 ObjectId, Opaque, List, RecordValue>
        data_;
};

inline bool operator==(const Value::RecordValue& a, const Value::RecordValue& b) { return a.fields == b.fields; }

} // namespace engine
