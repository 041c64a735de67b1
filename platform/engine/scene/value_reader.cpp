/*
 * Turns JSON values into typed Values as a TypeDesc directs, and reports what does not fit at its
 * place in the file. Read is the centre: it switches on the kind, and lists and records come back
 * into it for their items and fields. References are looked up through objects_ or the asset
 * registry and come out as ids; events come out as lists of listener records. The readers share
 * report_, whose pointer scopes follow the position in the file, and depth_, which counts the open
 * lists and records. A reader that fails has reported why before it returns false, and loops over
 * items carry on after a failure so that one pass shows several errors. SetField then writes a
 * finished Value into an object.
 */
#include "platform/engine/scene/value_reader.h"
// Sections: helpers; values; references; scene events.

#include <cfloat>
#include <climits>
#include <cmath>
#include <fmt/format.h>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/scene_event.h"

namespace engine::scene_detail {

namespace {

// Lists and records share this one limit: with 32 of them open, the next is refused. It bounds the
// recursion, so a deeply nested file gives an error instead of using up the stack.
constexpr int kMaxValueDepth = 32; // records and lists inside each other

// Walks from the type up through its bases, so a suggestion can also offer an inherited operation.
// The views point into the type's own data and must not outlive it.
std::vector<std::string_view> OperationNames(const TypeInfo& type) {
    std::vector<std::string_view> out;
    for (const TypeInfo* t = &type; t; t = t->base)
        for (const auto& op : t->operations)
            out.push_back(op.name);
    return out;
}

std::vector<std::string_view> FieldNames(const TypeInfo& type) {
    std::vector<std::string_view> out;
    for (const FieldInfo* f : type.AllFields())
        out.push_back(f->name);
    return out;
}

std::string ArgumentText(const OperationInfo& op) {
    return op.argument ? op.argument->Describe() : std::string("no argument");
}

} // namespace

// --- Helpers ---------------------------------------------------------------------------------------

void CheckKeys(const Json& object, std::initializer_list<std::string_view> allowed, Reporter& report) {
    // An unknown key does not stop the caller: nothing is returned, the value is still read, and
    // only the reported error marks the file as bad. A misspelt optional key is therefore noticed
    // instead of silently ignored.
    std::vector<std::string_view> names(allowed);
    for (auto it = object.begin(); it != object.end(); ++it) {
        std::string_view key = it.key();
        if (std::find(names.begin(), names.end(), key) != names.end()) continue;
        // The scope adds the key to the position, so the error points at the key itself and not at
        // the object around it.
        PointerScope at(report.At(), std::string_view(key));
        report.Error(fmt::format("unknown key \"{}\"{}", EchoName(key), Suggestion(key, names)));
    }
}

// Searches the type, not a value: a list of records counts when a field somewhere below can hold a
// reference or an event, even if the list is empty in the file.
bool HoldsReferences(const TypeDesc* type) {
    // Records may hold themselves through lists: the depth stops that.
    auto visit = [](auto& self, const TypeDesc* d, int depth) -> bool {
        // Each list element and record field is one step deeper. A record holding a list of itself
        // goes record 0, list 1, record 2 and so on, and the branch ends with false at depth 9.
        if (!d || depth > 8) return false;
        switch (d->kind) {
        case ValueKind::Reference:
        case ValueKind::Event:
            return true;
        case ValueKind::List:
            return self(self, d->element, depth + 1);
        case ValueKind::Record: {
            // The target is called only here, when the record is visited. A record without a
            // registered type has no fields to look through and counts as holding none.
            const TypeInfo* record = d->target ? d->target() : nullptr;
            if (!record) return false;
            for (const FieldInfo* f : record->AllFields())
                if (self(self, f->type, depth + 1)) return true;
            return false;
        }
        default:
            return false;
        }
    };
    return visit(visit, type, 0);
}

bool SetField(const FieldInfo& field, EngineObject& object, const Value& value, Reporter& report) {
    // The setter works on the owner type's view of the object, which self provides. Without an
    // owner or a self there is nothing valid to hand it, so this is an error and not a call.
    if (!field.owner || !field.owner->self) {
        report.Error(fmt::format("field \"{}\" cannot be set on this object", field.name));
        return false;
    }
    // A setter may refuse a value by throwing. The exception's text becomes an ordinary error at
    // the current position, so the caller can go on to the next field.
    try {
        field.set(field.owner->self(&object), value);
        return true;
    } catch (const std::exception& e) {
        report.Error(e.what());
    }
    return false;
}

// Components report their own type and a GameObject has a fixed one. For other objects, such as
// assets, the registry is searched for the most derived type that matches; null means no
// registered type does.
const TypeInfo* TypeOfObject(const EngineObject* object) {
    if (!object) return nullptr;
    if (auto c = dynamic_cast<const Component*>(object)) return &c->Type();
    if (dynamic_cast<const GameObject*>(object)) return TypeRegistry::Of<GameObject>();
    const TypeInfo* best = nullptr;
    int bestDepth = -1;
    for (const TypeInfo* t : TypeRegistry::Get().Types()) {
        if (!t->isInstance || !t->isInstance(object)) continue;
        // An object is an instance of its bases too, so several types can match. The one with the
        // longest base chain wins: a type with two bases above it has depth 2 and beats its direct
        // base at depth 1. On a tie the first one found stays.
        int depth = 0;
        for (const TypeInfo* b = t->base; b; b = b->base)
            ++depth;
        if (depth > bestDepth) {
            best = t;
            bestDepth = depth;
        }
    }
    return best;
}

// Decides whether an event's argument can be passed to an operation. The order matters: parameter
// is what the operation takes, argument what the event gives, and the rule is not symmetric.
bool Accepts(const TypeDesc& parameter, const TypeDesc& argument) {
    if (&parameter == &argument) return true;
    // Int widens to Float, but Float does not pass for Int. This must come before the test for
    // equal kinds, which would turn the pair away.
    if (parameter.kind == ValueKind::Float && argument.kind == ValueKind::Int) return true;
    if (parameter.kind != argument.kind) return false;
    switch (parameter.kind) {
    case ValueKind::Reference: {
        const TypeInfo* want = parameter.target ? parameter.target() : nullptr;
        const TypeInfo* given = argument.target ? argument.target() : nullptr;
        // A reference may be more derived than the parameter asks for, not less: an event giving a
        // derived component fits an operation that takes its base.
        return want && given && given->IsA(want);
    }
    case ValueKind::Enum:
        return parameter.enumInfo && argument.enumInfo && parameter.enumInfo() == argument.enumInfo();
    case ValueKind::Record:
        // Records must be the very same type; unlike references, a derived record is not accepted.
        return parameter.target && argument.target && parameter.target() == argument.target();
    case ValueKind::List:
        // Elements follow the same rules, so a list of Int passes for a list of Float.
        return parameter.element && argument.element && Accepts(*parameter.element, *argument.element);
    case ValueKind::Opaque:
        return parameter.opaque && argument.opaque && *parameter.opaque == *argument.opaque;
    case ValueKind::Event:
        return false;
    default:
        return true;
    }
}

// --- Values ----------------------------------------------------------------------------------------

void ValueReader::Mismatch(const TypeDesc& type, const Json& found) {
    report_.Error(fmt::format("expected {}, found {}", type.Describe(), DescribeJson(found)));
}

bool ValueReader::Number(const Json& j, const TypeDesc& type, float& out) {
    if (!j.is_number()) {
        Mismatch(type, j);
        return false;
    }
    double v = j.Number();
    // Converting a double beyond float's range is undefined, so the limit is tested before the
    // cast: 1e39 is refused because FLT_MAX is about 3.4e38. On failure out keeps its old value.
    if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) {
        report_.Error(fmt::format("{} is out of range for a float", j.dump()));
        return false;
    }
    out = static_cast<float>(v);
    return true;
}

bool ValueReader::Vector(const Json& j, const TypeDesc& type, int size, float* out) {
    // The length must match exactly; missing components are not filled in and extra ones are not
    // dropped. For a Vector3, both [1, 2] and [1, 2, 3, 4] fail.
    if (!j.is_array() || j.size() != static_cast<std::size_t>(size)) {
        report_.Error(fmt::format("expected {} (a list of {} numbers), found {}", type.Describe(), size,
                                  DescribeJson(j)));
        return false;
    }
    bool ok = true;
    for (int i = 0; i < size; ++i) {
        PointerScope at(report_.At(), static_cast<std::size_t>(i));
        const Json& item = j[static_cast<std::size_t>(i)];
        // Tested here although Number tests it too, since Number would say that a whole vector was
        // expected at this component.
        if (!item.is_number()) {
            report_.Error(fmt::format("expected a number, found {}", DescribeJson(item)));
            ok = false;
        } else {
            // Number stands before && ok so that it still runs after an earlier component failed;
            // the other way round, later errors would stay hidden.
            ok = Number(item, type, out[i]) && ok;
        }
    }
    return ok;
}

bool ValueReader::ReadColor(const Json& j, const TypeDesc& type, Value& out) {
    if (j.is_string()) {
        auto c = Color::FromHex(j.Str());
        if (!c) {
            report_.Error(
                fmt::format("expected a colour \"#rrggbb\" or \"#rrggbbaa\", found {}", DescribeJson(j)));
            return false;
        }
        out = Value(*c);
        return true;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Alpha starts at 1, so [1, 0, 0] gives opaque red. Components are checked only against
        // float's range, not against 0 to 1.
        float c[4] = {1, 1, 1, 1};
        bool ok = true;
        for (std::size_t i = 0; i < j.size(); ++i) {
            PointerScope at(report_.At(), i);
            if (!j[i].is_number()) {
                report_.Error(fmt::format("expected a number, found {}", DescribeJson(j[i])));
                ok = false;
            } else {
                ok = Number(j[i], type, c[i]) && ok;
            }
        }
        if (ok) out = Value(Color(c[0], c[1], c[2], c[3]));
        return ok;
    }
    report_.Error(
        fmt::format("expected a colour ([r, g, b], [r, g, b, a] or \"#rrggbb\"), found {}", DescribeJson(j)));
    return false;
}

bool ValueReader::ReadQuaternion(const Json& j, const TypeDesc& type, Value& out) {
    // The JSON shape selects the meaning: a list holds three Euler angles, an object holds the
    // four quaternion components. A list of four numbers is refused because the order of its
    // components would be ambiguous.
    if (j.is_array()) {
        if (j.size() != 3) {
            report_.Error(
                fmt::format("expected a rotation: Euler angles [x, y, z] or {{\"x\", \"y\", \"z\", \"w\"}}, "
                            "found {}",
                            DescribeJson(j)));
            return false;
        }
        float e[3];
        if (!Vector(j, type, 3, e)) return false;
        out = Value(Euler(Vector3{e[0], e[1], e[2]}));
        return true;
    }
    if (j.is_object()) {
        CheckKeys(j, {"x", "y", "z", "w"}, report_);
        float q[4] = {0, 0, 0, 0};
        bool ok = true;
        const char* names[4] = {"x", "y", "z", "w"};
        for (int i = 0; i < 4; ++i) {
            auto it = j.find(names[i]);
            // All four components are required, with no default for w. The loop goes on after a
            // missing one, so {"x": 0, "y": 0} reports both z and w.
            if (it == j.end()) {
                report_.Error(fmt::format("a quaternion needs \"{}\"", names[i]));
                ok = false;
                continue;
            }
            PointerScope at(report_.At(), std::string_view(names[i]));
            ok = Number(*it, type, q[i]) && ok;
        }
        if (!ok) return false;
        // The length serves only as a test; the components are passed on as given. Written as
        // !(length > 1e-6f), the test would also catch a NaN, and the finite test catches squares
        // that overflow: a component of 1e20 squares to 1e40, past float's range.
        float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
        if (!(length > 1e-6f) || !std::isfinite(length)) {
            report_.Error("a rotation quaternion must not be zero");
            return false;
        }
        // The constructor takes w first, while q holds the components in the order x, y, z, w.
        out = Value(Quaternion(q[3], q[0], q[1], q[2]));
        return true;
    }
    report_.Error(
        fmt::format("expected a rotation: Euler angles [x, y, z] or {{\"x\", \"y\", \"z\", \"w\"}}, found {}",
                    DescribeJson(j)));
    return false;
}

bool ValueReader::ReadEnum(const Json& j, const TypeDesc& type, Value& out) {
    const EnumInfo* e = type.enumInfo ? type.enumInfo() : nullptr;
    if (!e) {
        report_.Error("this enum is not registered, so it cannot be set from data");
        return false;
    }
    if (j.is_string()) {
        std::string_view name = j.Str();
        if (auto v = e->Find(name)) {
            out = Value(*v);
            return true;
        }
        std::vector<std::string_view> names;
        for (const auto& [member, value] : e->members)
            names.push_back(member);
        report_.Error(
            fmt::format("\"{}\" is not a member of enum {}{}", EchoName(name), e->name, Suggestion(name, names)));
        return false;
    }
    if (j.is_number_integer()) {
        // Large unsigned numbers are compared as unsigned, because reading them as signed first
        // could wrap them into range. The conditional covers both signed comparisons: && binds
        // tighter than ?:.
        bool inRange =
            j.is_number_unsigned() ? j.Unsigned() <= INT_MAX : j.Int() >= INT_MIN && j.Int() <= INT_MAX;
        // Fitting an int is not enough: the number must belong to a named member. With members 0,
        // 1 and 2, a 3 is refused. Name and number both end up as the same int Value.
        if (inRange && e->NameOf(static_cast<int>(j.Int()))) {
            out = Value(static_cast<int>(j.Int()));
            return true;
        }
        report_.Error(fmt::format("{} is not a value of enum {}", j.dump(), e->name));
        return false;
    }
    report_.Error(
        fmt::format("expected a member of enum {} (its name or number), found {}", e->name, DescribeJson(j)));
    return false;
}

// A case that breaks out of the switch ends in the common type mismatch message. A case that
// returns false has already reported something more exact, so breaking there as well would report
// the error twice.
bool ValueReader::Read(const Json& j, const TypeDesc& type, Value& out) {
    switch (type.kind) {
    case ValueKind::Bool:
        if (!j.is_boolean()) break;
        out = Value(j.Bool());
        return true;
    case ValueKind::Int: {
        if (j.is_number_unsigned()) {
            // Tested as unsigned before the cast: 3000000000 is above INT_MAX (2147483647) and
            // would not survive the conversion to int.
            if (j.Unsigned() > static_cast<std::uint64_t>(INT_MAX)) {
                report_.Error(fmt::format("{} is out of range for an int", j.dump()));
                return false;
            }
            out = Value(static_cast<int>(j.Unsigned()));
            return true;
        }
        if (j.is_number_integer()) {
            std::int64_t v = j.Int();
            if (v < INT_MIN || v > INT_MAX) {
                report_.Error(fmt::format("{} is out of range for an int", j.dump()));
                return false;
            }
            out = Value(static_cast<int>(v));
            return true;
        }
        if (j.is_number_float()) {
            double v = j.Number();
            // A whole number written with a fraction or exponent still counts as an int: 5.0 gives
            // 5, while 5.5 falls through to the mismatch. The range test must come before the
            // cast, as converting 1e10 to int is undefined.
            if (std::floor(v) == v && std::isfinite(v)) {
                if (v < INT_MIN || v > INT_MAX) {
                    report_.Error(fmt::format("{} is out of range for an int", j.dump()));
                    return false;
                }
                out = Value(static_cast<int>(v));
                return true;
            }
        }
        break;
    }
    case ValueKind::Float: {
        if (!j.is_number()) break;
        float f = 0;
        if (!Number(j, type, f)) return false;
        out = Value(f);
        return true;
    }
    case ValueKind::String:
        if (!j.is_string()) break;
        out = Value(std::string(j.Str()));
        return true;
    case ValueKind::Vector2: {
        float v[2];
        if (!Vector(j, type, 2, v)) return false;
        out = Value(Vector2{v[0], v[1]});
        return true;
    }
    case ValueKind::Vector3: {
        float v[3];
        if (!Vector(j, type, 3, v)) return false;
        out = Value(Vector3{v[0], v[1], v[2]});
        return true;
    }
    case ValueKind::Vector4: {
        float v[4];
        if (!Vector(j, type, 4, v)) return false;
        out = Value(Vector4{v[0], v[1], v[2], v[3]});
        return true;
    }
    case ValueKind::Color:
        return ReadColor(j, type, out);
    case ValueKind::Quaternion:
        return ReadQuaternion(j, type, out);
    case ValueKind::Enum:
        return ReadEnum(j, type, out);
    case ValueKind::Reference:
        return ReadReference(j, type, out);
    case ValueKind::List:
        return ReadList(j, type, out);
    case ValueKind::Record:
        return ReadRecord(j, type, out);
    case ValueKind::Event:
        return ReadEvent(j, type, out);
    case ValueKind::Opaque:
    case ValueKind::None:
        // These kinds have no written form. The return keeps the general mismatch message from
        // following this one.
        report_.Error(fmt::format("a {} cannot be set from data", type.Describe()));
        return false;
    }
    Mismatch(type, j);
    return false;
}

// Bounds are looked at twice: first on the raw number, then on the value read, which also covers
// the items of a list. On false, out may already hold the value that broke the bounds, so callers
// must go by the result.
bool ValueReader::Read(const Json& j, const TypeDesc& type, const std::optional<ValueRange>& range,
                       Value& out) {
    // A number past the field's bounds names the bounds, not the int's: 3e9 frames is "0 to 1e8".
    if (range && j.is_number() && (j.Number() < range->min || j.Number() > range->max)) {
        report_.Error(fmt::format("{} is out of range: expected a value from {} to {}", j.dump(), range->min,
                                  range->max));
        return false;
    }
    if (!Read(j, type, out)) return false;
    if (!range) return true;
    auto within = [&](const Value& v) {
        double number = 0;
        if (const int* i = v.As<int>()) number = *i;
        else if (const float* f = v.As<float>()) number = *f;
        else return true; // only numbers have bounds
        if (number >= range->min && number <= range->max) return true;
        report_.Error(fmt::format("{} is out of range: expected a value from {} to {}", number, range->min,
                                  range->max));
        return false;
    };
    const Value::List* items = out.As<Value::List>();
    if (!items) return within(out);
    bool ok = true;
    for (std::size_t i = 0; i < items->size(); ++i) {
        // Each item is reported under its own index. With bounds 0 to 10, [5, 20, 30] gives errors
        // at 1 and 2, and none at 0.
        PointerScope at(report_.At(), i);
        ok = within((*items)[i]) && ok;
    }
    return ok;
}

bool ValueReader::ReadList(const Json& j, const TypeDesc& type, Value& out) {
    if (!j.is_array()) {
        Mismatch(type, j);
        return false;
    }
    if (!type.element) {
        report_.Error("this list type cannot be set from data");
        return false;
    }
    if (depth_ >= kMaxValueDepth) {
        report_.Error("values nested too deeply");
        return false;
    }
    // Nothing between this and the matching decrement may return early, or the count would stay
    // too high and later, shallower values would be refused.
    ++depth_;
    Value::List items;
    items.reserve(j.size());
    bool ok = true;
    for (std::size_t i = 0; i < j.size(); ++i) {
        PointerScope at(report_.At(), i);
        Value v;
        ok = Read(j[i], *type.element, v) && ok;
        // A failed item is stored as an empty Value to keep the loop simple. It never gets out,
        // because the whole list is dropped when ok is false.
        items.push_back(std::move(v));
    }
    --depth_;
    if (ok) out = Value(std::move(items));
    return ok;
}

bool ValueReader::ReadRecord(const Json& j, const TypeDesc& type, Value& out) {
    const TypeInfo* record = type.target ? type.target() : nullptr;
    if (!record || !record->isRecord) {
        report_.Error(
            fmt::format("{} is not a registered record, so it cannot be set from data", type.Describe()));
        return false;
    }
    if (!j.is_object()) {
        Mismatch(type, j);
        return false;
    }
    if (depth_ >= kMaxValueDepth) {
        report_.Error("values nested too deeply");
        return false;
    }
    ++depth_;
    Value::RecordValue value;
    bool ok = true;
    // Goes through the keys in the file, not the fields of the type. A field the file leaves out
    // is simply absent from the result and is not an error.
    for (auto it = j.begin(); it != j.end(); ++it) {
        PointerScope at(report_.At(), std::string_view(it.key()));
        const FieldInfo* f = record->FindField(it.key());
        if (!f) {
            report_.Error(fmt::format("record {} has no field \"{}\"{}", record->name, EchoName(it.key()),
                                      Suggestion(it.key(), FieldNames(*record))));
            ok = false;
            continue;
        }
        Value v;
        // The overload with bounds is used, so a field's range also holds inside a record, and
        // inside a list of records.
        if (Read(*it, *f->type, f->range, v))
            value.fields.emplace_back(it.key(), std::move(v));
        else
            ok = false;
    }
    --depth_;
    if (ok) out = Value(std::move(value));
    return ok;
}

// --- References ------------------------------------------------------------------------------------

const TypeInfo* ValueReader::ComponentType(const Json& name) {
    if (!name.is_string()) {
        report_.Error(fmt::format("expected a component type name, found {}", DescribeJson(name)));
        return nullptr;
    }
    std::string_view text = name.Str();
    const TypeInfo* type = TypeRegistry::Get().Find(text);
    if (!type) {
        std::vector<std::string_view> names;
        for (const TypeInfo* t : TypeRegistry::Get().Types())
            if (t->isComponent) names.push_back(t->name);
        report_.Error(fmt::format("unknown component type \"{}\"{}", EchoName(text), Suggestion(text, names)));
        return nullptr;
    }
    if (!type->isComponent) {
        report_.Error(fmt::format("{} is not a component type", EchoName(text)));
        return nullptr;
    }
    return type;
}

bool ValueReader::ReadReference(const Json& j, const TypeDesc& type, Value& out) {
    const TypeInfo* want = type.target ? type.target() : nullptr;
    // Null clears a reference of whatever type, so it is handled before the wanted type plays a
    // part. It becomes an empty id, and this counts as success.
    if (j.is_null()) {
        out = Value(ObjectId{});
        return true;
    }
    const bool wantsAsset = want && IsAssetType(*want);
    // The bare string form is kept for asset fields. For a scene object, "Door" alone is refused
    // and must be written as {"ref": "Door"}.
    if (j.is_string() && wantsAsset) return ReadAsset(j.Str(), nullptr, want, out);
    if (!j.is_object()) {
        if (wantsAsset)
            report_.Error(
                fmt::format("expected {} (an asset name), found {}", type.Describe(), DescribeJson(j)));
        else
            report_.Error(
                fmt::format("expected {} ({{\"ref\": \"Path/To/Object\"}} or {{\"ref\": \"#id\"}}), found {}",
                            type.Describe(), DescribeJson(j)));
        return false;
    }
    CheckKeys(j, {"ref", "asset", "component"}, report_);
    auto component = j.find("component");
    const Json* componentName = component != j.end() ? &*component : nullptr;
    const TypeInfo* named = nullptr;
    if (componentName) {
        // The scope ends with this block, so only a bad type name is reported at "component";
        // later errors belong to the reference as a whole.
        PointerScope at(report_.At(), std::string_view("component"));
        named = ComponentType(*componentName);
        if (!named) return false;
    }
    // What a reference names is reported at the reference itself ("/fields/Panel_Refrences/2").
    auto asset = j.find("asset");
    auto ref = j.find("ref");
    // Looked at before "ref": when an object has both keys, the asset is used and the ref is not
    // resolved.
    if (asset != j.end()) {
        if (!asset->is_string()) {
            PointerScope at(report_.At(), std::string_view("asset"));
            report_.Error(fmt::format("expected an asset name, found {}", DescribeJson(*asset)));
            return false;
        }
        return ReadAsset(asset->Str(), named, want, out);
    }
    if (ref == j.end()) {
        report_.Error(fmt::format("a reference needs \"ref\" (or \"asset\") for {}", type.Describe()));
        return false;
    }
    if (!ref->is_string()) {
        PointerScope at(report_.At(), std::string_view("ref"));
        report_.Error(fmt::format("expected \"Path/To/Object\" or \"#id\", found {}", DescribeJson(*ref)));
        return false;
    }
    // An asset is not part of the object tree, so a path or id cannot lead to it. Stopping here
    // gives the right spelling instead of a failed search.
    if (wantsAsset) {
        report_.Error(fmt::format("{} is an asset: name it with {{\"asset\": \"name\"}}", want->name));
        return false;
    }
    if (!objects_) {
        report_.Error("there are no scene objects to refer to here");
        return false;
    }
    RefTarget target;
    // Resolve gets both the named component and the wanted type. It receives report_'s job of
    // explaining a failure from here, so only false is passed on.
    if (!objects_->Resolve(ref->Str(), named, want, target)) return false;
    out = Value(target.id);
    return true;
}

// Two outcomes share this lookup. Where an asset or no particular type is wanted, the asset's own
// id is stored; where an object or component is wanted, the asset must be a template, and the id
// is that of its root or of a component on the root.
bool ValueReader::ReadAsset(std::string_view name, const TypeInfo* named, const TypeInfo* want, Value& out) {
    Asset* asset = context_.assets ? context_.assets->Find(name) : nullptr;
    if (!asset) {
        std::vector<std::string_view> names;
        if (context_.assets)
            for (const Asset* a : context_.assets->All())
                names.push_back(a->Name());
        report_.Error(fmt::format("unknown asset \"{}\"{}", EchoName(name), Suggestion(name, names)));
        return false;
    }
    const TypeInfo* actual = TypeOfObject(asset);
    // Used only in messages; an asset whose type is not registered is called plain "asset" there.
    const std::string actualName = actual ? actual->name : "asset";
    if (!want || IsAssetType(*want)) {
        if (named) {
            report_.Error("\"component\" applies only to a reference into a template");
            return false;
        }
        // An instance test rather than an equality test, so an asset of a derived type fits a
        // field of its base type.
        if (want && !want->isInstance(asset)) {
            report_.Error(fmt::format("asset \"{}\" is a {}, expected {}", name, actualName, want->name));
            return false;
        }
        out = Value(asset->Id());
        return true;
    }
    // A template stands for its root object (or a component on it) where a scene object is expected.
    auto* templ = dynamic_cast<TemplateAsset*>(asset);
    if (!templ) {
        report_.Error(
            fmt::format("expected a reference to {}, found asset \"{}\", a {} (only a template can stand "
                        "for an object)",
                        want->name, name, actualName));
        return false;
    }
    GameObject* root = templ->Root();
    // A template may not have its tree yet, so the template source is asked for the root before
    // this counts as an error.
    if (!root && templates_) root = templates_->RootOf(*templ);
    if (!root) {
        report_.Error(fmt::format("template \"{}\" has no object tree (its file did not load)", name));
        return false;
    }
    const TypeInfo* gameObjectType = TypeRegistry::Of<GameObject>();
    if (want == gameObjectType) {
        if (named) {
            report_.Error(fmt::format("expected a reference to GameObject, but a component ({}) is named",
                                      named->name));
            return false;
        }
        out = Value(root->Id());
        return true;
    }
    // The named component narrows the search. If the field wants a base type and the file names a
    // derived one, the derived one is looked up; the test below refuses a name that would not fit
    // the field.
    const TypeInfo* look = named ? named : want;
    if (named && !named->IsA(want)) {
        report_.Error(fmt::format("{} is not a {}", named->name, want->name));
        return false;
    }
    // The lookup is made on the root alone, as the message says; a component on a child of the
    // template has to be reached in another way.
    Component* c = root->GetComponent(*look);
    if (!c) {
        report_.Error(fmt::format("no {} on the root of template \"{}\"", look->name, name));
        return false;
    }
    out = Value(c->Id());
    return true;
}

// --- Scene events ----------------------------------------------------------------------------------

bool ValueReader::ReadEvent(const Json& j, const TypeDesc& type, Value& out) {
    // Null and [] mean the same: an event with no listeners.
    if (j.is_null()) {
        out = Value(Value::List{});
        return true;
    }
    if (!j.is_array()) {
        report_.Error(
            fmt::format("expected {} (a list of listeners), found {}", type.Describe(), DescribeJson(j)));
        return false;
    }
    Value::List listeners;
    bool ok = true;
    for (std::size_t i = 0; i < j.size(); ++i) {
        PointerScope at(report_.At(), i);
        Value listener;
        bool built = true;
        // There are three outcomes: a bad listener fails the whole event, a good one is added, and
        // one that was checked but has no target id is left out without an error. The loop
        // continues in each case, so later listeners are checked too.
        if (!ReadListener(j[i], type.argument, listener, built))
            ok = false;
        else if (built)
            listeners.push_back(std::move(listener));
    }
    if (ok) out = Value(std::move(listeners));
    return ok;
}

// Checks run from the outside in: keys, component, target, operation, argument. The order is
// needed, since the target's type decides which operations exist, and the operation decides how
// the argument is read.
bool ValueReader::ReadListener(const Json& j, const TypeDesc* eventArgument, Value& out, bool& built) {
    if (!j.is_object()) {
        report_.Error(
            fmt::format("expected a listener {{\"target\", \"operation\", ...}}, found {}", DescribeJson(j)));
        return false;
    }
    CheckKeys(j, {"target", "component", "operation", "argument"}, report_);
    auto target = j.find("target");
    auto operation = j.find("operation");
    bool ok = true;
    if (target == j.end()) {
        report_.Error("a listener needs a \"target\"");
        ok = false;
    }
    if (operation == j.end()) {
        report_.Error("a listener needs an \"operation\"");
        ok = false;
    } else if (!operation->is_string()) {
        PointerScope at(report_.At(), std::string_view("operation"));
        report_.Error(fmt::format("expected an operation name, found {}", DescribeJson(*operation)));
        ok = false;
    }
    // Missing keys are gathered first, so {} reports both target and operation at once. Past this
    // line both iterators are valid and operation is a string.
    if (!ok) return false;

    const TypeInfo* named = nullptr;
    if (auto component = j.find("component"); component != j.end()) {
        PointerScope at(report_.At(), std::string_view("component"));
        named = ComponentType(*component);
        if (!named) return false;
    }
    RefTarget resolved;
    {
        PointerScope at(report_.At(), std::string_view("target"));
        if (!target->is_string()) {
            report_.Error(
                fmt::format("expected \"Path/To/Object\" or \"#id\", found {}", DescribeJson(*target)));
            return false;
        }
        if (!objects_) {
            report_.Error("there are no scene objects to target here");
            return false;
        }
        // No wanted type is passed, as a listener may target different kinds of object. What was
        // resolved, with the named component if there is one, sets the type searched for the
        // operation.
        if (!objects_->Resolve(target->Str(), named, nullptr, resolved)) return false;
    }

    std::string_view opName = operation->Str();
    const OperationInfo* op = resolved.type ? resolved.type->FindOperation(opName) : nullptr;
    if (!op) {
        PointerScope at(report_.At(), std::string_view("operation"));
        std::string hint = Suggestion(opName, OperationNames(*resolved.type));
        // A target without "component" can resolve to the GameObject itself, while the operation
        // sits on one of its components. The hint is used only when no similar name was found.
        if (hint.empty() && resolved.type == TypeRegistry::Of<GameObject>())
            hint = " (name the \"component\" that has it)";
        report_.Error(fmt::format("{} has no operation \"{}\"{}", resolved.type->name, EchoName(opName), hint));
        return false;
    }

    // The mode tells where the argument comes from when the event fires: "none" for no argument,
    // "event" for the one the event passes, "fixed" for the value in the file. In the first two,
    // argument stays an empty Value.
    std::string mode = "none";
    Value argument;
    auto arg = j.find("argument");
    if (arg == j.end()) {
        if (op->argument) {
            report_.Error(fmt::format("{}.{} takes an argument ({}): give \"argument\"", resolved.type->name,
                                      op->name, op->argument->Describe()));
            return false;
        }
    } else {
        PointerScope at(report_.At(), std::string_view("argument"));
        if (!op->argument) {
            report_.Error(fmt::format("{}.{} takes no argument", resolved.type->name, op->name));
            return false;
        }
        // This exact string is reserved, so it cannot be given as a fixed text argument. The types
        // are compared now, at load: an event giving an int fits an operation taking a float, but
        // not the reverse.
        if (arg->is_string() && arg->Str() == "$event") {
            if (!eventArgument) {
                report_.Error("\"$event\": this event has no argument to pass on");
                return false;
            }
            if (!Accepts(*op->argument, *eventArgument)) {
                report_.Error(fmt::format("\"$event\": {}.{} takes {}, the event gives {}",
                                          resolved.type->name, op->name, ArgumentText(*op),
                                          eventArgument->Describe()));
                return false;
            }
            mode = "event";
        } else {
            // A fixed argument is read like a field, with the operation's own bounds. If they are
            // 0 to 1, an argument of 2 fails here and not when the event fires.
            if (!Read(*arg, *op->argument, op->range, argument)) return false;
            mode = "fixed";
        }
    }

    // Resolving can succeed and still leave an empty id. The listener has then passed its checks
    // and true is returned, but built tells ReadEvent not to add it.
    built = static_cast<bool>(resolved.id);
    Value::RecordValue record;
    record.fields.emplace_back("target", Value(resolved.id));
    record.fields.emplace_back("operation", Value(op->name));
    record.fields.emplace_back("mode", Value(mode));
    record.fields.emplace_back("argument", std::move(argument));
    out = Value(std::move(record));
    return true;
}

} // namespace engine::scene_detail
