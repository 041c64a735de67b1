/*
 * Turns named operations and plain functions into listener lists that can be raised, saved and
 * loaded. Bind and FromValue both resolve an operation's name against the target's reflected type,
 * so raising needs no search by name. A bound listener holds its target's id, not a pointer, and
 * the id is looked up again on each raise. Code listeners share one function signature, which lets
 * events with and without an argument use the same storage.
 */
#include "platform/engine/core/scene_event.h"

#include <algorithm>
#include <fmt/format.h>

#include "platform/engine/core/engine.h"

namespace engine {

namespace {
// A component reports its own type; a game object is looked up in the registry. Another kind of
// object gives nullptr, which callers treat as having no operations.
const TypeInfo* TypeOfObject(EngineObject& target) {
    if (auto c = dynamic_cast<Component*>(&target)) return &c->Type();
    if (dynamic_cast<GameObject*>(&target)) return TypeRegistry::Of<GameObject>();
    return nullptr;
}

std::string_view ModeName(EventListener::Mode mode) {
    switch (mode) {
    case EventListener::Mode::NoArgument: return "none";
    case EventListener::Mode::Fixed: return "fixed";
    case EventListener::Mode::EventArgument: return "event";
    }
    return "none";
}
} // namespace

// The lookup comes before the push, so a failed bind leaves the list as it was. Binding the same
// operation twice makes two entries, and both are called.
void SceneEventBase::Bind(EngineObject& target, std::string_view operation, EventListener::Mode mode,
                          Value argument) {
    const TypeInfo* type = TypeOfObject(target);
    const OperationInfo* op = type ? type->FindOperation(operation) : nullptr;
    if (!op)
        ThrowScriptError(fmt::format("{} has no operation named \"{}\"", type ? type->name : "the target", operation));
    bound_.push_back({target.Id(), op, mode, std::move(argument)});
}

// Ids count up from 1 within an event, so an unknown or already removed id matches nothing and the
// call has no effect.
void SceneEventBase::RemoveListener(int id) {
    code_.erase(std::remove_if(code_.begin(), code_.end(), [&](const auto& p) { return p.first == id; }),
                code_.end());
}

void SceneEventBase::RaiseBound(const Value* eventArgument) const {
    static const Value none;
    for (std::size_t i = 0, n = bound_.size(); i < n && i < bound_.size(); ++i) {
        const EventListener& l = bound_[i];
        EngineObject* target = ObjectTable::Lookup(l.target);
        if (!target) continue; // its target is gone
        // An EventArgument listener gets the empty value when the event has no argument, as when
        // SceneEvent::Invoke passes nullptr.
        const Value& arg = l.mode == EventListener::Mode::Fixed           ? l.argument
                           : l.mode == EventListener::Mode::EventArgument && eventArgument ? *eventArgument
                                                                            : none;
        const OperationInfo* op = l.op;
        Engine::Contain(target, op->name, [&] { op->invoke(*target, arg); });
    }
}

// Keeps the use of Engine::Contain in this source file, so the SceneEventArg template can call it
// without naming Engine. The target is null because a plain function belongs to no engine object.
void RunCodeListener(const std::function<void(const Value*)>& f, const Value* v) {
    Engine::Contain(nullptr, "event listener", [&] { f(v); });
}

// Code listeners are left out, since a function has no data form. The argument is written for
// every mode, even where raising ignores it.
Value SceneEventBase::ToValue() const {
    Value::List list;
    for (const EventListener& l : bound_) {
        Value::RecordValue r;
        r.fields.emplace_back("target", Value(l.target));
        r.fields.emplace_back("operation", Value(l.op->name));
        r.fields.emplace_back("mode", Value(std::string(ModeName(l.mode))));
        r.fields.emplace_back("argument", l.argument);
        list.push_back(Value(std::move(r)));
    }
    return Value(std::move(list));
}

// Builds a separate list and swaps it in last, so an error halfway leaves the old listeners in
// place. Dead targets are dropped: three records with one dead target give two listeners. Code
// listeners are not touched.
void SceneEventBase::FromValue(const Value& v) {
    const auto* list = v.As<Value::List>();
    if (!list) ThrowScriptError(fmt::format("expected a list of listeners, found {}", v.Describe()));
    std::vector<EventListener> bound;
    for (const Value& item : *list) {
        const Value* target = item.Field("target");
        const Value* operation = item.Field("operation");
        const Value* mode = item.Field("mode");
        const Value* argument = item.Field("argument");
        if (!target || !target->As<ObjectId>() || !operation || !operation->As<std::string>())
            ThrowScriptError("a listener needs a target and an operation");
        // The type comes from the live object, so the target must be found before the operation
        // name can be checked. A bad name on a dead target is therefore no error.
        EngineObject* object = ObjectTable::Lookup(*target->As<ObjectId>());
        if (!object) continue; // bound to something already gone: nothing to call
        const TypeInfo* type = TypeOfObject(*object);
        const OperationInfo* op = type ? type->FindOperation(*operation->As<std::string>()) : nullptr;
        if (!op)
            ThrowScriptError(fmt::format("{} has no operation named \"{}\"", type ? type->name : "the target",
                                         *operation->As<std::string>()));
        EventListener l{object->Id(), op, EventListener::Mode::NoArgument, {}};
        // A missing mode, or one that is not a string, counts as "none"; an unknown string is an
        // error.
        std::string modeName = mode && mode->As<std::string>() ? *mode->As<std::string>() : "none";
        if (modeName == "fixed") l.mode = EventListener::Mode::Fixed;
        else if (modeName == "event") l.mode = EventListener::Mode::EventArgument;
        else if (modeName != "none") ThrowScriptError(fmt::format("unknown listener mode \"{}\"", modeName));
        if (argument) l.argument = *argument;
        bound.push_back(std::move(l));
    }
    bound_ = std::move(bound);
}

void SceneEvent::Invoke() const {
    RaiseBound(nullptr);
    for (std::size_t i = 0, n = code_.size(); i < n && i < code_.size(); ++i) RunCodeListener(code_[i].second, nullptr);
}

int SceneEvent::AddListener(std::function<void()> f) {
    int id = nextId_++;
    // The wrapper drops the value pointer, which is null when SceneEvent raises it.
    code_.push_back({id, [f = std::move(f)](const Value*) { f(); }});
    return id;
}

// Gives one descriptor per argument type, so equal event types can be compared by pointer. The
// unique_ptr keeps each descriptor at its address when the vector grows.
const TypeDesc* EventDesc(const TypeDesc* argument) {
    static std::vector<std::unique_ptr<TypeDesc>> descs;
    for (const auto& d : descs)
        if (d->argument == argument) return d.get();
    auto d = std::make_unique<TypeDesc>();
    d->kind = ValueKind::Event;
    d->argument = argument;
    descs.push_back(std::move(d));
    return descs.back().get();
}

} // namespace engine
