#pragma once
// Ref<T>: a reference that knows when its target is gone. Empty when never set, cleared or its target
// destroyed. Dereferencing an empty reference is a contained script error.

#include <string>
#include <type_traits>
#include <typeinfo>

#include "platform/engine/core/object_table.h"
#include "platform/engine/core/script_error.h"

namespace engine {

[[noreturn]] void ThrowEmptyReference(const std::type_info& type);

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : id_(target ? AsObject(target)->Id() : ObjectId{}) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    /// The target, or nullptr when empty.
    T* Get() const {
        EngineObject* o = ObjectTable::Lookup(id_);
        if constexpr (std::is_base_of_v<EngineObject, T>) return static_cast<T*>(o);
        else return dynamic_cast<T*>(o);
    }
    /// The target; a script error when empty.
    T* operator->() const { return &Required(); }
    T& operator*() const { return Required(); }
    T& Required() const {
        T* t = Get();
        if (!t) ThrowEmptyReference(typeid(T));
        return *t;
    }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    void Reset() { id_ = {}; }
    ObjectId Id() const { return id_; }
    static Ref FromId(ObjectId id) {
        Ref r;
        r.id_ = id;
        return r;
    }

private:
    static const EngineObject* AsObject(const T* t) {
        if constexpr (std::is_base_of_v<EngineObject, T>) return t;
        else return dynamic_cast<const EngineObject*>(t);
    }
    ObjectId id_;
};

} // namespace engine
