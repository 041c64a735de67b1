#pragma once
// Scene events: lists of listeners raised in order. Designer-bound listeners name a target (an object or
// a component), an operation and either no argument, a fixed argument or the event's own argument;
// listeners added in code are plain functions and run after the bound ones. A listener whose target is
// gone is skipped; a script error in one listener is contained to it, and the next one still runs.

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/core/reflection.h"

namespace engine {

struct EventListener {
    enum class Mode { NoArgument, Fixed, EventArgument };
    ObjectId target;
    const OperationInfo* op = nullptr;
    Mode mode = Mode::NoArgument;
    Value argument; ///< for Fixed
};

class SceneEventBase {
public:
    SceneEventBase() = default;
    /// A copy (an instantiated component) keeps the designer-bound listeners, not the code listeners:
    /// those capture the original's objects.
    SceneEventBase(const SceneEventBase& other) : bound_(other.bound_) {}
    SceneEventBase& operator=(const SceneEventBase& other) {
        bound_ = other.bound_;
        return *this;
    }
    /// Binds an operation of the target by name; a script error when the target has no such operation.
    void Bind(EngineObject& target, std::string_view operation,
              EventListener::Mode mode = EventListener::Mode::NoArgument, Value argument = {});
    int BoundCount() const { return static_cast<int>(bound_.size()); }
    int CodeListenerCount() const { return static_cast<int>(code_.size()); }
    bool Empty() const { return bound_.empty() && code_.empty(); }
    void RemoveAllListeners() { code_.clear(); }
    void RemoveListener(int id);
    const std::vector<EventListener>& Bound() const { return bound_; }

    /// The data form of the bound listeners: records {target, operation, mode, argument}.
    Value ToValue() const;
    void FromValue(const Value& v);

protected:
    void RaiseBound(const Value* eventArgument) const;
    std::vector<EventListener> bound_;
    std::vector<std::pair<int, std::function<void(const Value*)>>> code_;
    int nextId_ = 1;
};

/// An event without an argument.
class SceneEvent : public SceneEventBase {
public:
    void Invoke() const;
    /// Returns an id for RemoveListener.
    int AddListener(std::function<void()> f);
};

/// An event with one typed argument (a collider, a collision, a camera mode ...).
template <class A>
class SceneEventArg : public SceneEventBase {
public:
    void Invoke(const A& argument) const {
        Value v = ValueTraits<A>::To(argument);
        RaiseBound(&v);
        RaiseCode(argument);
    }
    int AddListener(std::function<void(const A&)> f) {
        int id = nextId_++;
        code_.push_back({id, [f = std::move(f)](const Value* v) {
                             A a{};
                             ValueTraits<A>::From(*v, a);
                             f(a);
                         }});
        return id;
    }

private:
    void RaiseCode(const A& argument) const {
        Value v = ValueTraits<A>::To(argument);
        for (std::size_t i = 0, n = code_.size(); i < n && i < code_.size(); ++i) RunCode(i, &v);
    }
    void RunCode(std::size_t i, const Value* v) const;
};

void RunCodeListener(const std::function<void(const Value*)>& f, const Value* v);

template <class A>
void SceneEventArg<A>::RunCode(std::size_t i, const Value* v) const {
    RunCodeListener(code_[i].second, v);
}

const TypeDesc* EventDesc(const TypeDesc* argument);

template <>
struct ValueTraits<SceneEvent> {
    static const TypeDesc* Desc() { return EventDesc(nullptr); }
    static Value To(const SceneEvent& e) { return e.ToValue(); }
    static void From(const Value& v, SceneEvent& e) { e.FromValue(v); }
};
template <class A>
struct ValueTraits<SceneEventArg<A>> {
    static const TypeDesc* Desc() {
        static const TypeDesc* desc = EventDesc(ValueTraits<A>::Desc());
        return desc;
    }
    static Value To(const SceneEventArg<A>& e) { return e.ToValue(); }
    static void From(const Value& v, SceneEventArg<A>& e) { e.FromValue(v); }
};

} // namespace engine
