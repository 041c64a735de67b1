/*
 * Each callback of the two components appends one string, made of the component's label, a dot and
 * the callback's name, to a single vector shared by the whole program, so the order across several
 * objects can be read from it. AddLabelled adds a component, labels it and can then disable it.
 * Entries stay in the vector until a caller clears them.
 */
#pragma once
// Components that write their callbacks into a shared log, for asserting on lifecycle order.

#include <string>
#include <vector>

#include "platform/engine/core/engine.h"

namespace core_test {

// A static inside an inline function is one object for every source file that includes the header.
inline std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

class Recorder : public engine::Behaviour {
public:
    std::string label = "r";
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Note(const std::string& what) { Calls().push_back(label + "." + what); }
};

/// Records only the one-off callbacks, so frame loops do not flood the log.
class Lifecycle : public engine::Behaviour {
public:
    std::string label = "l";
    void Awake() override { Calls().push_back(label + ".Awake"); }
    void OnEnable() override { Calls().push_back(label + ".OnEnable"); }
    void Start() override { Calls().push_back(label + ".Start"); }
    void OnDisable() override { Calls().push_back(label + ".OnDisable"); }
    void OnDestroy() override { Calls().push_back(label + ".OnDestroy"); }
};

template <class T>
T& AddLabelled(engine::GameObject& g, std::string label, bool enabled = true) {
    // The label is set only after AddComponent returns, so a callback that runs inside it is
    // logged under the default label.
    auto& c = g.AddComponent<T>();
    c.label = std::move(label);
    if (!enabled) c.SetEnabled(false);
    return c;
}

} // namespace core_test
