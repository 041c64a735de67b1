/*
 * Turns registered type information into plain text for people to read. DescribeType has
 * MakeInstance build a throwaway instance, reads field values from it through the registered
 * getters and hands them to FormatValue, which calls itself for list elements and record fields.
 * The instance has to live until the last field is printed, because the getters read from its
 * memory. DescribeEnum and ListTypes work from the type information alone and create nothing.
 */
#include "platform/engine/scene/type_description.h"

#include <fmt/format.h>
#include <memory>

#include "platform/engine/assets/asset.h"
#include "platform/engine/core/engine.h"

namespace engine {

namespace {

// fmt picks the shortest text that reads back as the same float, so 0.1f prints as 0.1 and not as
// 0.100000001.
std::string Number(float f) {
    return fmt::format("{}", f);
}

std::string Quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// A component without an add function and an asset type that cannot be created are marked
// abstract. These are the same types for which MakeInstance makes nothing, so their fields show
// registered defaults.
std::string KindOf(const TypeInfo& type) {
    if (type.isRecord) return "record";
    if (type.isComponent) return type.add ? "component" : "component (abstract)";
    if (IsAssetType(type)) return IsCreatableAssetType(type) ? "asset" : "asset (abstract)";
    return "object";
}

// A fresh instance to read defaults from: components on a dormant template object, assets made bare.
struct Instance {
    std::unique_ptr<Engine> engine; ///< only when none is running
    std::unique_ptr<Asset> asset;
    GameObject* holder = nullptr;
    EngineObject* object = nullptr;
    std::shared_ptr<void> record;
    Instance() = default;
    Instance(Instance&&) = default;
    // In a borrowed engine the template object must be destroyed by hand, or each description
    // would leave one behind. With an engine of its own, the holder is left to that engine.
    ~Instance() {
        if (holder && !engine) Engine::Current().Destroy(*holder);
    }
    // Gives the pointer a field's getter expects. A record's fields read from the record itself,
    // while an object is first converted to the type that declares the field. Null means there is
    // nothing to read, and the caller then uses the field's defaultValue.
    const void* Self(const FieldInfo& f) const {
        if (record) return record.get();
        return object && f.owner && f.owner->self ? f.owner->self(object) : nullptr;
    }
};

Instance MakeInstance(const TypeInfo& type) {
    Instance i;
    if (type.isRecord && type.makeRecord) {
        i.record = type.makeRecord();
    } else if (type.isComponent && type.add) {
        // This must come before Engine::Current() below, which needs a running engine.
        if (!Engine::HasCurrent()) i.engine = std::make_unique<Engine>();
        i.holder = &Engine::Current().CreateTemplate("describe"); // dormant: nothing wakes
        i.object = &type.add(*i.holder);
    } else if (IsCreatableAssetType(type)) {
        i.asset = CreateAsset(type);
        i.object = i.asset.get();
    }
    return i;
}

} // namespace

// The type picks the notation and the value supplies the content. A case that finds a value of
// another kind breaks out of the switch and ends at the last line, so a mismatch still prints
// something.
std::string FormatValue(const Value& value, const TypeDesc& type) {
    switch (type.kind) {
    case ValueKind::Bool:
        return value.Is<bool>() && *value.As<bool>() ? "true" : "false";
    case ValueKind::Int:
        if (auto i = value.As<int>()) return std::to_string(*i);
        break;
    case ValueKind::Float:
        if (auto f = value.As<float>()) return Number(*f);
        break;
    case ValueKind::String:
        if (auto s = value.As<std::string>()) return Quote(*s);
        break;
    case ValueKind::Vector2:
        if (auto v = value.As<Vector2>()) return fmt::format("[{}, {}]", Number(v->x), Number(v->y));
        break;
    case ValueKind::Vector3:
        if (auto v = value.As<Vector3>())
            return fmt::format("[{}, {}, {}]", Number(v->x), Number(v->y), Number(v->z));
        break;
    case ValueKind::Vector4:
        if (auto v = value.As<Vector4>())
            return fmt::format("[{}, {}, {}, {}]", Number(v->x), Number(v->y), Number(v->z), Number(v->w));
        break;
    case ValueKind::Color:
        if (auto c = value.As<Color>())
            return fmt::format("[{}, {}, {}, {}]", Number(c->r), Number(c->g), Number(c->b), Number(c->a));
        break;
    // Written with named parts because ValueReader takes a rotation list as three Euler angles.
    case ValueKind::Quaternion:
        if (auto q = value.As<Quaternion>())
            return fmt::format("{{\"x\": {}, \"y\": {}, \"z\": {}, \"w\": {}}}", Number(q->x), Number(q->y),
                               Number(q->z), Number(q->w));
        break;
    case ValueKind::Enum:
        if (auto i = value.As<int>()) {
            const EnumInfo* e = type.enumInfo ? type.enumInfo() : nullptr;
            const std::string* name = e ? e->NameOf(*i) : nullptr;
            // A number that no member carries is printed as it is.
            return name ? Quote(*name) : std::to_string(*i);
        }
        break;
    case ValueKind::Reference: {
        auto id = value.As<ObjectId>();
        if (!id || !*id) return "null";
        // An id whose object is gone prints as null, like an empty one. A live object prints by
        // name in parentheses, as in ("Door").
        EngineObject* o = ObjectTable::Lookup(*id);
        return o ? fmt::format("(\"{}\")", o->Name()) : "null";
    }
    case ValueKind::List:
    case ValueKind::Event: {
        auto list = value.As<Value::List>();
        if (!list || list->empty()) return "[]";
        if (type.kind == ValueKind::Event) return fmt::format("[{} listeners]", list->size());
        std::string out = "[";
        for (std::size_t i = 0; i < list->size(); ++i)
            out += (i ? ", " : "") + FormatValue((*list)[i], *type.element);
        return out + "]";
    }
    case ValueKind::Record: {
        auto record = value.As<Value::RecordValue>();
        const TypeInfo* info = type.target ? type.target() : nullptr;
        if (!record || !info) return "{}";
        std::string out = "{";
        bool first = true;
        for (const auto& [name, v] : record->fields) {
            const FieldInfo* f = info->FindField(name);
            // Stored fields the record type does not know are skipped. The flag changes only after
            // something was printed, so a skipped first field leaves no stray comma.
            if (!f) continue;
            out += fmt::format("{}\"{}\": {}", first ? "" : ", ", name, FormatValue(v, *f->type));
            first = false;
        }
        return out + "}";
    }
    case ValueKind::Opaque:
    case ValueKind::None:
        return "-";
    }
    return value.IsNone() ? "-" : value.Describe();
}

std::string DescribeType(const TypeInfo& type) {
    std::string out = fmt::format("{}: {}", type.name, KindOf(type));
    std::string chain;
    // Walks from the nearest base to the root: a type derived from B, which derives from C, gives
    // "B < C".
    for (const TypeInfo* b = type.base; b; b = b->base)
        chain += (chain.empty() ? "" : " < ") + b->name;
    if (!chain.empty()) out += ", derives from " + chain;
    out += "\n";

    Instance instance = MakeInstance(type);
    std::vector<const FieldInfo*> fields = type.AllFields();
    out += fields.empty() ? "  fields: none\n" : "  fields:\n";
    for (const FieldInfo* f : fields) {
        std::string line = fmt::format("    {}: {}", f->name, f->type ? f->type->Describe() : "?");
        const void* self = instance.Self(*f);
        Value value = self ? f->get(self) : f->defaultValue;
        // With neither an instance nor a registered default, the " = value" part is left out.
        if (self || !value.IsNone()) line += " = " + FormatValue(value, *f->type);
        if (f->owner && f->owner != &type) line += fmt::format("  (from {})", f->owner->name);
        out += line + "\n";
    }
    std::vector<const OperationInfo*> ops;
    for (const TypeInfo* t = &type; t; t = t->base)
        for (const auto& op : t->operations)
            if (type.FindOperation(op.name) == &op) ops.push_back(&op);
    out += ops.empty() ? "  operations: none\n" : "  operations:\n";
    for (const OperationInfo* op : ops) {
        std::string line = fmt::format("    {}({})", op->name, op->argument ? op->argument->Describe() : "");
        if (op->owner && op->owner != &type) line += fmt::format("  (from {})", op->owner->name);
        out += line + "\n";
    }
    return out;
}

std::string DescribeEnum(const EnumInfo& info) {
    std::string out = fmt::format("{}: enum\n", info.name);
    for (const auto& [name, value] : info.members)
        out += fmt::format("    {} = {}\n", name, value);
    return out;
}

std::string ListTypes() {
    std::string out;
    for (const TypeInfo* t : TypeRegistry::Get().Types()) {
        std::string line = fmt::format("{}  ({}", t->name, KindOf(*t));
        if (t->base) line += ", " + t->base->name;
        out += line + ")\n";
    }
    return out;
}

} // namespace engine
