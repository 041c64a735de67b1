/*
 * Holds the run-time side of reflection: type and enum lookup by name, conversion of records to
 * and from Value, and the wording of script errors. Templates in the header fill each TypeInfo;
 * the code here then walks its base chain to resolve fields and operations. Field lookup scans
 * that chain directly, while operation lookup goes through a flattened table built on first use.
 * TypeRegistry owns the infos and hands out raw pointers to them, with the name maps as a separate
 * index.
 */
#include "platform/engine/core/reflection.h"

#include <algorithm>
#include <cxxabi.h>
#include <fmt/format.h>

#include "platform/engine/core/component.h"

namespace engine {

// Works on unsigned bytes and wraps on overflow. Different names may share a hash, so callers
// compare the name as well.
std::uint64_t HashName(std::string_view name) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : name) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::optional<int> EnumInfo::Find(std::string_view member) const {
    for (const auto& [n, v] : members)
        if (n == member) return v;
    return std::nullopt;
}

// When two members share a value, the one listed first wins: with A=1 and B=1, NameOf(1) yields
// "A". The pointer refers into members and lasts only while that vector is unchanged.
const std::string* EnumInfo::NameOf(int value) const {
    for (const auto& [n, v] : members)
        if (v == value) return &n;
    return nullptr;
}

// Nested descriptors are described recursively, so a list of Vector3 reads "list of vector3".
std::string TypeDesc::Describe() const {
    switch (kind) {
    case ValueKind::None: return "nothing";
    case ValueKind::Bool: return "bool";
    case ValueKind::Int: return "int";
    case ValueKind::Float: return "float";
    case ValueKind::String: return "string";
    case ValueKind::Vector2: return "vector2";
    case ValueKind::Vector3: return "vector3";
    case ValueKind::Vector4: return "vector4";
    case ValueKind::Color: return "color";
    case ValueKind::Quaternion: return "quaternion";
    case ValueKind::Enum: {
        // Looked up at call time because the enum may be registered after its descriptor was
        // built; until then the result is null and the text is plain "enum".
        const EnumInfo* e = enumInfo ? enumInfo() : nullptr;
        return e ? "enum " + e->name : "enum";
    }
    case ValueKind::Reference: return "reference to " + (target ? target()->name : std::string("object"));
    case ValueKind::List: return "list of " + (element ? element->Describe() : std::string("values"));
    case ValueKind::Record: return "record " + (target ? target()->name : std::string());
    case ValueKind::Event: return argument ? "event(" + argument->Describe() + ")" : "event";
    case ValueKind::Opaque: return opaque ? DemangledName(*opaque) : "struct";
    }
    return "value";
}

void ThrowValueMismatch(const TypeDesc& expected, const Value& found) {
    ThrowScriptError(fmt::format("expected {}, found {}", expected.Describe(), found.Describe()));
}

void ThrowWrongReference(const TypeInfo* expected, ObjectId found) {
    EngineObject* o = ObjectTable::Lookup(found);
    std::string what = o ? fmt::format("\"{}\"", o->Name()) : "a destroyed object";
    // For a destroyed target o is null, the cast yields null too, and the text chosen above
    // stands.
    if (auto c = dynamic_cast<Component*>(o)) what = fmt::format("{} on \"{}\"", c->Type().name, c->Name());
    ThrowScriptError(
        fmt::format("expected a reference to {}, found {}", expected ? expected->name : "an object", what));
}

void ThrowEmptyReference(const std::type_info& type) {
    ThrowScriptError(fmt::format("reference to {} is empty", DemangledName(type)));
}

// The index is signed so that a negative one is reported as given, such as -1 for a list of 3.
void ThrowIndexError(std::ptrdiff_t index, std::size_t size) {
    ThrowScriptError(fmt::format("index {} is out of range for a list of {}", index, size));
}

std::string DemangledName(const std::type_info& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : type.name();
    // The demangler allocates the buffer with malloc, so it is freed here, after its text was
    // copied into out. On failure the mangled name is returned.
    std::free(name);
    // Strips only a leading namespace: "engine::Ref<engine::Component>" becomes
    // "Ref<engine::Component>".
    if (out.rfind("engine::", 0) == 0) out.erase(0, 8);
    return out;
}

// Walks from derived to base and keeps the first operation of each name, so a derived one hides
// its base's. Slots point into the operations vectors, which must not change while the table is in
// use.
void TypeInfo::BuildOpTable() const {
    opTable_.clear();
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& op : t->operations) {
            std::uint64_t h = HashName(op.name);
            bool shadowed = std::any_of(opTable_.begin(), opTable_.end(),
                                        [&](const OpSlot& s) { return s.hash == h && s.op->name == op.name; });
            if (!shadowed) opTable_.push_back({h, &op});
        }
    opTableBuilt_ = true;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view name) const {
    if (!opTableBuilt_) BuildOpTable();
    std::uint64_t h = HashName(name);
    for (const OpSlot& s : opTable_)
        if (s.hash == h && s.op->name == name) return s.op;
    return nullptr;
}

const FieldInfo* TypeInfo::FindField(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& f : t->fields)
            if (f.name == name) return &f;
    return nullptr;
}

// Collects the chain, then reads it backwards to put base fields first. Unlike FindField, it keeps
// both fields when a derived type repeats a base name.
std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t; t = t->base) chain.push_back(t);
    std::vector<const FieldInfo*> out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const auto& f : (*it)->fields) out.push_back(&f);
    return out;
}

// A type counts as its own kind; a null other gives false.
bool TypeInfo::IsA(const TypeInfo* other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == other) return true;
    return false;
}

TypeRegistry& TypeRegistry::Get() {
    static TypeRegistry registry;
    return registry;
}

// The info gets no entry in byName_, so Find cannot see it until Add runs. Ownership through
// unique_ptr keeps the returned pointer stable as owned_ grows.
TypeInfo* TypeRegistry::MakeBare(const std::type_info& type) {
    auto info = std::make_unique<TypeInfo>();
    info->name = DemangledName(type);
    TypeInfo* raw = info.get();
    Get().owned_.push_back(std::move(info));
    return raw;
}

// A later type with the same name replaces the earlier entry.
void TypeRegistry::Add(TypeInfo* info) { byName_[info->name] = info; }

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const EnumInfo* TypeRegistry::FindEnum(std::string_view name) const {
    auto it = enumsByName_.find(std::string(name));
    return it == enumsByName_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::Types() const {
    std::vector<const TypeInfo*> out;
    for (const auto& [name, info] : byName_) out.push_back(info);
    // Hash map order is unspecified; sorting makes the listing repeatable.
    std::sort(out.begin(), out.end(), [](auto a, auto b) { return a->name < b->name; });
    return out;
}

std::vector<const EnumInfo*> TypeRegistry::Enums() const {
    std::vector<const EnumInfo*> out;
    for (const auto& [name, info] : enumsByName_) out.push_back(info);
    std::sort(out.begin(), out.end(), [](auto a, auto b) { return a->name < b->name; });
    return out;
}

// Fields absent from the value keep what out already held. An error partway leaves the earlier
// fields written.
void RecordFromValue(const TypeInfo& type, const Value& v, void* out) {
    const auto* record = v.As<Value::RecordValue>();
    if (!record) ThrowScriptError(fmt::format("expected record {}, found {}", type.name, v.Describe()));
    for (const auto& [name, fieldValue] : record->fields) {
        const FieldInfo* f = type.FindField(name);
        if (!f) ThrowScriptError(fmt::format("record {} has no field \"{}\"", type.name, name));
        f->set(out, fieldValue);
    }
}

Value RecordToValue(const TypeInfo& type, const void* in) {
    Value::RecordValue record;
    for (const FieldInfo* f : type.AllFields()) record.fields.emplace_back(f->name, f->get(in));
    return Value(std::move(record));
}

} // namespace engine
