#pragma once
// The animator's parameters, without animation: it records what game code sets so tests and a frontend
// can read it. Triggers stay set until ResetTrigger (there is no state machine to consume them); every
// SetTrigger is also counted and kept in a short history.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/reflection.h"

namespace engine {

/// Animation parameters by name, recorded for tests and a frontend.
class Animator : public Behaviour {
public:
    float speed = 1;
    bool applyRootMotion = false;

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    /// Set and not reset since.
    bool IsTriggerSet(std::string_view name) const;
    /// How many times it was set.
    int TriggerCount(std::string_view name) const;
    /// The last SetTrigger names, oldest first (at most kHistory).
    const std::vector<std::string>& TriggerHistory() const { return history_; }
    static constexpr std::size_t kHistory = 64;

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;

    /// Switches to a state by name.
    void Play(std::string_view state);
    const std::string& CurrentState() const { return state_; }

    static void Reflect(TypeBuilder<Animator>& t);

private:
    struct Parameter {
        bool triggered = false;
        int triggerCount = 0;
        bool boolValue = false;
        float floatValue = 0;
        int intValue = 0;
    };
    Parameter& At(std::string_view name);
    const Parameter* Find(std::string_view name) const;

    // Transparent comparison: per-frame SetFloat calls look up without building a string.
    std::map<std::string, Parameter, std::less<>> parameters_;
    std::vector<std::string> history_;
    std::string state_;
};

/// A ragdoll joint's settings; the physics module reads them.
class CharacterJoint : public Component {
public:
    /// Stabilises the joint when it cannot meet its limits.
    bool enablePreprocessing = true;
    static void Reflect(TypeBuilder<CharacterJoint>& t);
};

} // namespace engine
