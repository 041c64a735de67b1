/*
 * Converts, searches and describes values held in a variant. Conversions return false on a
 * mismatch and leave the output untouched, so a caller's preset default survives. KindName and
 * Describe switch on the variant's index, so their cases must follow the order of the types in
 * data_.
 */
#include "platform/engine/core/value.h"

#include <cmath>
#include <fmt/format.h>

namespace engine {

bool Value::ToBool(bool& out) const {
    if (auto b = As<bool>()) {
        out = *b;
        return true;
    }
    return false;
}

bool Value::ToInt(int& out) const {
    if (auto i = As<int>()) {
        out = *i;
        return true;
    }
    // The upper bound is strict because 2147483648 is one past the largest int, and casting it
    // would be undefined. So 3.0 gives 3, while NaN and infinity are refused.
    if (auto f = As<float>()) {
        // Only whole numbers that fit: 2.5 is not an int.
        if (std::isfinite(*f) && std::floor(*f) == *f && *f >= -2147483648.0f && *f < 2147483648.0f) {
            out = static_cast<int>(*f);
            return true;
        }
    }
    return false;
}

bool Value::ToFloat(float& out) const {
    if (auto f = As<float>()) {
        out = *f;
        return true;
    }
    if (auto i = As<int>()) {
        // Large ints may be rounded: 16777217 becomes 16777216.
        out = static_cast<float>(*i);
        return true;
    }
    return false;
}

// The first of several equal names wins. The pointer leads into this value, so it lasts only while
// the record is unchanged.
const Value* Value::Field(std::string_view name) const {
    if (auto r = As<RecordValue>())
        for (const auto& [key, value] : r->fields)
            if (key == name) return &value;
    return nullptr;
}

// Int is third in the variant after the empty state and bool, hence index 2. A type inserted
// midway shifts every later case.
std::string_view Value::KindName() const {
    switch (data_.index()) {
    case 0: return "nothing";
    case 1: return "bool";
    case 2: return "int";
    case 3: return "float";
    case 4: return "string";
    case 5: return "vector2";
    case 6: return "vector3";
    case 7: return "vector4";
    case 8: return "color";
    case 9: return "quaternion";
    case 10: return "reference";
    case 11: return "struct argument";
    case 12: return "list";
    case 13: return "record";
    }
    return "value";
}

std::string Value::Describe() const {
    switch (data_.index()) {
    case 0: return "nothing";
    case 1: return *As<bool>() ? "true" : "false";
    case 2: return std::to_string(*As<int>());
    case 3: return fmt::format("{}", *As<float>());
    case 4: return fmt::format("\"{}\"", *As<std::string>());
    case 5: { auto v = *As<Vector2>(); return fmt::format("({}, {})", v.x, v.y); }
    case 6: { auto v = *As<Vector3>(); return fmt::format("({}, {}, {})", v.x, v.y, v.z); }
    case 7: { auto v = *As<Vector4>(); return fmt::format("({}, {}, {}, {})", v.x, v.y, v.z, v.w); }
    case 8: return As<Color>()->ToHex();
    case 9: { auto q = *As<Quaternion>(); return fmt::format("quaternion({}, {}, {}, {})", q.x, q.y, q.z, q.w); }
    case 10: {
        auto id = *As<ObjectId>();
        if (!id) return "empty reference";
        // The id is looked up now, so the text tells a live object from a destroyed one.
        EngineObject* o = ObjectTable::Lookup(id);
        return o ? fmt::format("reference to \"{}\"", o->Name()) : "reference to a destroyed object";
    }
    case 11: return "struct argument";
    case 12: return fmt::format("list of {}", As<List>()->size());
    case 13: return "record";
    }
    return "value";
}

} // namespace engine
