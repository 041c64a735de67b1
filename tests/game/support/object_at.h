#pragma once
// Look-ups by path for the scene worlds' tests: a missing object or component fails the test and ends it.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string_view>

#include "platform/engine/core/engine.h"

namespace game_test {

/// The object at a path ("Canvas/Levels/2"), inactive ones included.
inline engine::GameObject& ObjectAt(engine::Engine& engine, std::string_view path) {
    engine::GameObject* found = nullptr;
    engine.ForEachObject([&](engine::GameObject& g) {
        if (!found && g.Path() == path) found = &g;
    });
    if (!found) {
        ADD_FAILURE() << "no object " << path;
        throw std::runtime_error("no object");
    }
    return *found;
}

template <class T> T& ComponentAt(engine::Engine& engine, std::string_view path) {
    T* c = ObjectAt(engine, path).TryGetComponent<T>();
    if (!c) {
        ADD_FAILURE() << "no component on " << path;
        throw std::runtime_error("no component");
    }
    return *c;
}

} // namespace game_test
