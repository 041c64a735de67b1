#pragma once
// A reflected field whose data writes go through the component's own setter (clamping, notification).

#include <string>

#include "platform/engine/core/reflection.h"

namespace engine::detail {

template <class T, class M, class F>
void FieldWithSetter(TypeBuilder<T>& t, std::string name, M T::*member, F set) {
    t.Field(std::move(name), member);
    t.Info().fields.back().set = [set](void* self, const Value& v) {
        M m{};
        ValueTraits<M>::From(v, m);
        set(*static_cast<T*>(self), m);
    };
}

} // namespace engine::detail
