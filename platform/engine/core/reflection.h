#pragma once
// Reflection: component and record types by name, with their fields and callable operations. It serves
// scene data, designer-bound scene events, messages and delayed calls by method name.
//
// A class exposes itself in one static function next to its definition:
//
//     static void Reflect(TypeBuilder<EnemyCountManager>& t) {
//         t.Field("AllEnemy", &EnemyCountManager::AllEnemy).Method("Wait", &EnemyCountManager::Wait);
//     }
//
// and each library registers its classes from one function (include engine.h there: registering a
// component instantiates GameObject::AddComponent):
//     registry.Register<EnemyCountManager, Kv_Behaviour>("EnemyCountManager");
//
// Sections: type, field and operation records; value conversion for field and argument types; traits;
// registration.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/engine/core/list.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/core/value.h"

namespace engine {

class Component;
class GameObject;
struct TypeInfo;

enum class ValueKind {
    None, Bool, Int, Float, String, Vector2, Vector3, Vector4, Color, Quaternion, Enum, Reference, List, Record,
    Event, Opaque
};

struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, int>> members;
    std::optional<int> Find(std::string_view member) const;
    const std::string* NameOf(int value) const;
};

/// The type of a field or an argument, as data sees it.
struct TypeDesc {
    ValueKind kind = ValueKind::None;
    const TypeInfo* (*target)() = nullptr;  ///< Reference: the referenced type; Record: the record type
    const EnumInfo* (*enumInfo)() = nullptr; ///< Enum
    const TypeDesc* element = nullptr;       ///< List: element type
    const TypeDesc* argument = nullptr;      ///< Event: its argument, nullptr for none
    const std::type_info* opaque = nullptr;  ///< Opaque: the struct's C++ type
    /// "int", "list<vector3>", "ref<Rigidbody>", "event<Collider>" ...
    std::string Describe() const;
};

/// Bounds a designer value must keep (inclusive); data outside them is a content error.
struct ValueRange {
    double min = 0;
    double max = 0;
};

struct FieldInfo {
    std::string name;
    const TypeDesc* type = nullptr;
    const TypeInfo* owner = nullptr;
    std::function<Value(const void* self)> get;
    /// Throws ScriptError with "expected ..., found ..." when the value does not fit.
    std::function<void(void* self, const Value& value)> set;
    Value defaultValue; ///< as a default-constructed object holds it
    /// Numbers (or every number of a list) the data may give; none: any the type holds.
    std::optional<ValueRange> range;
};

struct OperationInfo {
    std::string name;
    const TypeDesc* argument = nullptr; ///< nullptr: takes no argument
    const TypeInfo* owner = nullptr;
    std::function<void(EngineObject& self, const Value& argument)> invoke;
    /// Numbers a fixed argument in data may give; none: any the type holds.
    std::optional<ValueRange> range;
};

/// Registered type: a component, an engine object type (GameObject, assets) or a plain record.
struct TypeInfo {
    std::string name;
    const TypeInfo* base = nullptr;
    bool isComponent = false;
    bool isRecord = false;
    int executionOrder = 0;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    std::function<bool(const EngineObject*)> isInstance;
    std::function<void*(EngineObject*)> self;    ///< the object as this type, for field access
    std::function<Component&(GameObject&)> add;  ///< components with a default constructor
    std::function<Component&(const Component&, GameObject&)> clone; ///< components that can be copied
    std::function<std::shared_ptr<void>()> makeRecord; ///< records: a default instance

    /// Own and inherited operation by name (derived first), or nullptr.
    const OperationInfo* FindOperation(std::string_view name) const;
    /// Own and inherited field by name, or nullptr.
    const FieldInfo* FindField(std::string_view name) const;
    /// Base types' fields first, then own.
    std::vector<const FieldInfo*> AllFields() const;
    bool IsA(const TypeInfo* other) const;
    /// Builds the lookup of operations now rather than at the first message, which may come mid-fight.
    void PrepareOperations() const {
        if (!opTableBuilt_) BuildOpTable();
    }

private:
    friend class TypeRegistry;
    struct OpSlot {
        std::uint64_t hash;
        const OperationInfo* op;
    };
    mutable std::vector<OpSlot> opTable_;
    mutable bool opTableBuilt_ = false;
    void BuildOpTable() const;
};

std::uint64_t HashName(std::string_view name);

// --- Value conversion for field and argument types --------------------------------------------------

[[noreturn]] void ThrowValueMismatch(const TypeDesc& expected, const Value& found);

template <class T, class Enable = void>
struct ValueTraits; // Desc(), To(const T&), From(const Value&, T&)

class TypeRegistry {
public:
    static TypeRegistry& Get();

    template <class T, class Base = void>
    TypeInfo& Register(std::string name);
    template <class E>
    void RegisterEnum(std::string name, std::vector<std::pair<std::string, int>> members);

    /// The type's info; registers a bare one (C++ name, no fields) for types nobody registered.
    template <class T>
    static TypeInfo* Of();
    template <class E>
    static const EnumInfo* EnumOf();

    const TypeInfo* Find(std::string_view name) const;
    const EnumInfo* FindEnum(std::string_view name) const;
    std::vector<const TypeInfo*> Types() const;
    /// Registered enums, by name.
    std::vector<const EnumInfo*> Enums() const;

    /// Internal: adds a type under its name.
    void Add(TypeInfo* info);

private:
    template <class T>
    static TypeInfo*& Slot() {
        static TypeInfo* info = nullptr;
        return info;
    }
    template <class E>
    static EnumInfo*& EnumSlot() {
        static EnumInfo* info = nullptr;
        return info;
    }
    static TypeInfo* MakeBare(const std::type_info& type);
    std::vector<std::unique_ptr<TypeInfo>> owned_;
    std::vector<std::unique_ptr<EnumInfo>> enums_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::string, EnumInfo*> enumsByName_;
};

std::string DemangledName(const std::type_info& type);

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    /// A data field bound to a member.
    template <class M>
    TypeBuilder& Field(std::string name, M T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.type = ValueTraits<M>::Desc();
        f.owner = &info_;
        f.get = [member](const void* self) { return ValueTraits<M>::To(static_cast<const T*>(self)->*member); };
        f.set = [member](void* self, const Value& v) { ValueTraits<M>::From(v, static_cast<T*>(self)->*member); };
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T> &&
                      !std::is_base_of_v<EngineObject, T>)
            f.defaultValue = ValueTraits<M>::To(T{}.*member);
        info_.fields.push_back(std::move(f));
        lastIsField_ = true;
        return *this;
    }

    /// An operation callable by name: a member function with no or one argument (its result is ignored).
    template <class R, class C>
    TypeBuilder& Method(std::string name, R (C::*fn)()) {
        return AddOp(std::move(name), nullptr, [fn](EngineObject& self, const Value&) { (Self(self).*fn)(); });
    }
    template <class R, class C, class A>
    TypeBuilder& Method(std::string name, R (C::*fn)(A)) {
        using D = std::remove_cvref_t<A>;
        return AddOp(std::move(name), ValueTraits<D>::Desc(), [fn](EngineObject& self, const Value& v) {
            D arg{};
            ValueTraits<D>::From(v, arg);
            (Self(self).*fn)(arg);
        });
    }
    /// An operation written as a function of the object and an optional argument (property setters).
    template <class A>
    TypeBuilder& Setter(std::string name, void (*fn)(T&, A)) {
        using D = std::remove_cvref_t<A>;
        return AddOp(std::move(name), ValueTraits<D>::Desc(), [fn](EngineObject& self, const Value& v) {
            D arg{};
            ValueTraits<D>::From(v, arg);
            fn(Self(self), arg);
        });
    }
    TypeBuilder& Action(std::string name, void (*fn)(T&)) {
        return AddOp(std::move(name), nullptr, [fn](EngineObject& self, const Value&) { fn(Self(self)); });
    }

    /// Bounds for the field or operation argument added last: scene data outside them is an error with
    /// its file and pointer (a negative price, a category past the last).
    TypeBuilder& Range(double min, double max) {
        if (lastIsField_ && !info_.fields.empty()) info_.fields.back().range = ValueRange{min, max};
        else if (!lastIsField_ && !info_.operations.empty()) info_.operations.back().range = ValueRange{min, max};
        return *this;
    }

    /// Runs before types with a higher number in every phase of the frame (default 0).
    TypeBuilder& ExecutionOrder(int order) {
        info_.executionOrder = order;
        return *this;
    }

    TypeInfo& Info() { return info_; }

private:
    static T& Self(EngineObject& o) {
        if constexpr (std::is_base_of_v<EngineObject, T>) return static_cast<T&>(o);
        else return dynamic_cast<T&>(o);
    }
    TypeBuilder& AddOp(std::string name, const TypeDesc* arg,
                       std::function<void(EngineObject&, const Value&)> invoke) {
        info_.operations.push_back({std::move(name), arg, &info_, std::move(invoke), std::nullopt});
        lastIsField_ = false;
        return *this;
    }
    TypeInfo& info_;
    bool lastIsField_ = true;
};

// --- Traits ---------------------------------------------------------------------------------------

template <class T>
const TypeDesc* SimpleDesc(ValueKind kind) {
    static const TypeDesc desc{kind};
    return &desc;
}

template <class T, ValueKind K>
struct PlainTraits {
    static const TypeDesc* Desc() { return SimpleDesc<T>(K); }
    static Value To(const T& v) { return Value(v); }
    static void From(const Value& v, T& out) {
        if (auto p = v.As<T>()) out = *p;
        else ThrowValueMismatch(*Desc(), v);
    }
};

template <> struct ValueTraits<bool> {
    static const TypeDesc* Desc() { return SimpleDesc<bool>(ValueKind::Bool); }
    static Value To(bool v) { return Value(v); }
    static void From(const Value& v, bool& out) {
        if (!v.ToBool(out)) ThrowValueMismatch(*Desc(), v);
    }
};
template <> struct ValueTraits<int> {
    static const TypeDesc* Desc() { return SimpleDesc<int>(ValueKind::Int); }
    static Value To(int v) { return Value(v); }
    static void From(const Value& v, int& out) {
        if (!v.ToInt(out)) ThrowValueMismatch(*Desc(), v);
    }
};
template <> struct ValueTraits<float> {
    static const TypeDesc* Desc() { return SimpleDesc<float>(ValueKind::Float); }
    static Value To(float v) { return Value(v); }
    static void From(const Value& v, float& out) {
        if (!v.ToFloat(out)) ThrowValueMismatch(*Desc(), v);
    }
};
template <> struct ValueTraits<std::string> : PlainTraits<std::string, ValueKind::String> {};
template <> struct ValueTraits<Vector2> : PlainTraits<Vector2, ValueKind::Vector2> {};
template <> struct ValueTraits<Vector3> : PlainTraits<Vector3, ValueKind::Vector3> {};
template <> struct ValueTraits<Vector4> : PlainTraits<Vector4, ValueKind::Vector4> {};
template <> struct ValueTraits<Color> : PlainTraits<Color, ValueKind::Color> {};
template <> struct ValueTraits<Quaternion> : PlainTraits<Quaternion, ValueKind::Quaternion> {};

template <class E>
struct ValueTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static const TypeDesc* Desc() {
        static const TypeDesc desc{ValueKind::Enum, nullptr, [] { return TypeRegistry::EnumOf<E>(); }};
        return &desc;
    }
    static Value To(E v) { return Value(static_cast<int>(v)); }
    static void From(const Value& v, E& out) {
        int i = 0;
        if (!v.Is<int>() || !v.ToInt(i)) ThrowValueMismatch(*Desc(), v);
        out = static_cast<E>(i);
    }
};

/// References: Ref<T> fields and T* arguments, where T is GameObject, a component or an asset type.
void ThrowWrongReference(const TypeInfo* expected, ObjectId found);

template <class T>
const TypeDesc* ReferenceDesc() {
    static const TypeDesc desc{ValueKind::Reference, [] { return static_cast<const TypeInfo*>(TypeRegistry::Of<T>()); }};
    return &desc;
}

template <class T>
T* CastReference(const Value& v) {
    const ObjectId* id = v.As<ObjectId>();
    if (!id) {
        if (v.IsNone()) return nullptr;
        ThrowValueMismatch(*ReferenceDesc<T>(), v);
    }
    EngineObject* o = ObjectTable::Lookup(*id);
    if (!o) return nullptr; // a target destroyed since reads as empty
    T* t = dynamic_cast<T*>(o);
    if (!t) ThrowWrongReference(TypeRegistry::Of<T>(), *id);
    return t;
}

template <class T>
struct ValueTraits<Ref<T>> {
    static const TypeDesc* Desc() { return ReferenceDesc<T>(); }
    static Value To(const Ref<T>& r) { return Value(r.Id()); }
    static void From(const Value& v, Ref<T>& out) { out = Ref<T>(CastReference<T>(v)); }
};
template <class T>
struct ValueTraits<T*> {
    static const TypeDesc* Desc() { return ReferenceDesc<T>(); }
    static Value To(const T* p) {
        return Value(p ? dynamic_cast<const EngineObject*>(p)->Id() : ObjectId{});
    }
    static void From(const Value& v, T*& out) { out = CastReference<T>(v); }
};

template <class T>
const TypeDesc* ListDesc() {
    static const TypeDesc desc{ValueKind::List, nullptr, nullptr, ValueTraits<T>::Desc()};
    return &desc;
}

template <class T>
struct SequenceTraits {
    template <class C>
    static Value To(const C& c) {
        Value::List out;
        out.reserve(c.size());
        for (const auto& item : c) out.push_back(ValueTraits<T>::To(item));
        return Value(std::move(out));
    }
    template <class C>
    static void From(const Value& v, C& out, std::vector<T>& items) {
        const Value::List* list = v.As<Value::List>();
        if (!list) ThrowValueMismatch(*ListDesc<T>(), v);
        std::vector<T> result(list->size());
        for (std::size_t i = 0; i < list->size(); ++i) ValueTraits<T>::From((*list)[i], result[i]);
        items = std::move(result);
        (void)out;
    }
};
template <class T>
struct ValueTraits<std::vector<T>> {
    static const TypeDesc* Desc() { return ListDesc<T>(); }
    static Value To(const std::vector<T>& v) { return SequenceTraits<T>::To(v); }
    static void From(const Value& v, std::vector<T>& out) { SequenceTraits<T>::From(v, out, out); }
};
template <class T>
struct ValueTraits<List<T>> {
    static const TypeDesc* Desc() { return ListDesc<T>(); }
    static Value To(const List<T>& v) { return SequenceTraits<T>::To(v.Items()); }
    static void From(const Value& v, List<T>& out) { SequenceTraits<T>::From(v, out, out.Items()); }
};

/// Plain records: structs (not engine objects) with `static void Reflect(TypeBuilder<T>&)`.
template <class T>
concept ReflectedRecord = std::is_class_v<T> && !std::is_base_of_v<EngineObject, T> &&
                          requires(TypeBuilder<T>& b) { T::Reflect(b); };

void RecordFromValue(const TypeInfo& type, const Value& v, void* out);
Value RecordToValue(const TypeInfo& type, const void* in);

template <ReflectedRecord T>
struct ValueTraits<T> {
    static const TypeDesc* Desc() {
        static const TypeDesc desc{ValueKind::Record, [] { return static_cast<const TypeInfo*>(TypeRegistry::Of<T>()); }};
        return &desc;
    }
    static Value To(const T& v) { return RecordToValue(*TypeRegistry::Of<T>(), &v); }
    static void From(const Value& v, T& out) { RecordFromValue(*TypeRegistry::Of<T>(), v, &out); }
};

/// Struct arguments with no data form (collisions, pointer data) travel as opaque pointers.
template <class T>
struct OpaqueTraits {
    static const TypeDesc* Desc() {
        static const TypeDesc desc{ValueKind::Opaque, nullptr, nullptr, nullptr, nullptr, &typeid(T)};
        return &desc;
    }
    static Value To(const T& v) { return Value(Opaque{&v, &typeid(T)}); }
    static void From(const Value& v, T& out) {
        const Opaque* o = v.As<Opaque>();
        if (!o || !o->pointer || *o->type != typeid(T)) ThrowValueMismatch(*Desc(), v);
        out = *static_cast<const T*>(o->pointer);
    }
};

// --- Registration ---------------------------------------------------------------------------------

template <class T>
concept HasOwnReflect = requires(TypeBuilder<T>& b) { T::Reflect(b); } &&
                        std::is_same_v<decltype(&T::Reflect), void (*)(TypeBuilder<T>&)>;

void FillComponentHooks(TypeInfo& info, std::function<Component&(GameObject&)> add);
template <class T>
Component& AddComponentOf(GameObject& object);
template <class T>
Component& CopyComponentOf(const T& original, GameObject& object);

template <class T>
TypeInfo* TypeRegistry::Of() {
    TypeInfo*& slot = Slot<T>();
    if (!slot) {
        slot = MakeBare(typeid(T));
        slot->isInstance = [](const EngineObject* o) { return dynamic_cast<const T*>(o) != nullptr; };
        if constexpr (std::is_base_of_v<EngineObject, T>)
            slot->self = [](EngineObject* o) -> void* { return static_cast<T*>(o); };
        if constexpr (std::is_base_of_v<Component, T>) {
            slot->isComponent = true;
            if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
                slot->add = [](GameObject& g) -> Component& { return AddComponentOf<T>(g); };
            if constexpr (std::is_copy_constructible_v<T>)
                slot->clone = [](const Component& c, GameObject& g) -> Component& {
                    return CopyComponentOf<T>(static_cast<const T&>(c), g);
                };
        }
    }
    return slot;
}

template <class T, class Base>
TypeInfo& TypeRegistry::Register(std::string name) {
    TypeInfo* info = Of<T>();
    info->name = std::move(name);
    if constexpr (!std::is_void_v<Base>) {
        static_assert(std::is_base_of_v<Base, T>);
        info->base = Of<Base>();
    }
    if constexpr (!std::is_base_of_v<EngineObject, T>) {
        info->isRecord = true;
        info->makeRecord = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
    }
    info->fields.clear();
    info->operations.clear();
    info->opTableBuilt_ = false;
    if constexpr (HasOwnReflect<T>) {
        TypeBuilder<T> builder(*info);
        T::Reflect(builder);
    }
    Add(info);
    return *info;
}

template <class E>
void TypeRegistry::RegisterEnum(std::string name, std::vector<std::pair<std::string, int>> members) {
    auto info = std::make_unique<EnumInfo>(EnumInfo{std::move(name), std::move(members)});
    EnumSlot<E>() = info.get();
    enumsByName_[info->name] = info.get();
    enums_.push_back(std::move(info));
}

template <class E>
const EnumInfo* TypeRegistry::EnumOf() {
    return EnumSlot<E>();
}

} // namespace engine
