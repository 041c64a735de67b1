/*
 * Runs named operations on behaviours after a delay and steps coroutines from one wait to the
 * next, both timed against a shared clock. Callers add entries to two vectors, and RunInvokes and
 * RunRoutines pick out what is due. The code they run may call back into the scheduler, so
 * cancelling or stopping only flags an entry, and flagged ones are erased at the end of a pass.
 * That keeps indices valid during a pass, while references can go stale when an entry is added.
 */
#include "platform/engine/core/scheduler.h"
// Sections: delayed calls, routines.

#include <algorithm>
#include <fmt/format.h>

#include "platform/engine/core/engine.h"

namespace engine {

std::string_view Scheduler::Invocation::Method() const {
    return op ? std::string_view(op->name) : unknownMethod;
}

void Scheduler::Clear() {
    // Routine frames may hold references into objects: they go before the objects do.
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    invokes_.clear();
}

// --- Delayed calls ---------------------------------------------------------------------------------

void Scheduler::ScheduleInvoke(Behaviour& owner, std::string_view method, double delay, double period) {
    Invocation call;
    call.owner = owner.Id();
    call.op = owner.Type().FindOperation(method);
    // The name is kept so that CancelInvoke and IsInvoking can still match the call; the error is
    // reported when it falls due, not here.
    if (!call.op) call.unknownMethod = std::string(method);
    call.due = clock_.time + std::max(0.0, delay);
    call.period = period;
    call.seq = invokeSeq_++;
    invokes_.push_back(std::move(call));
}

void Scheduler::CancelInvoke(const Behaviour& owner, std::string_view method) {
    // An empty name matches all of the owner's calls. They are only flagged, because RunInvokes
    // may be going through indices into this vector.
    for (auto& call : invokes_)
        if (call.owner == owner.Id() && (method.empty() || call.Method() == method)) call.done = true;
}

bool Scheduler::IsInvoking(const Behaviour& owner, std::string_view method) const {
    for (const auto& call : invokes_)
        if (!call.done && call.owner == owner.Id() && (method.empty() || call.Method() == method)) return true;
    return false;
}

std::size_t Scheduler::PendingInvokeCount() const {
    return static_cast<std::size_t>(std::count_if(invokes_.begin(), invokes_.end(), [](const Invocation& c) {
        return !c.done && ObjectTable::Lookup(c.owner) != nullptr;
    }));
}

void Scheduler::RunInvokes() {
    if (invokes_.empty()) return;
    const std::uint64_t passStart = invokeSeq_; // calls scheduled from here on wait for the next pass
    // Due indices are collected before anything runs. The buffer is a shared member, so an
    // operation must not enter RunInvokes again.
    dueScratch_.clear();
    for (std::size_t i = 0; i < invokes_.size(); ++i) {
        const Invocation& call = invokes_[i];
        if (!call.done && call.seq < passStart && call.due <= clock_.time + kDueSlack) dueScratch_.push_back(i);
    }
    std::sort(dueScratch_.begin(), dueScratch_.end(), [&](std::size_t a, std::size_t b) {
        const Invocation &x = invokes_[a], &y = invokes_[b];
        return x.due != y.due ? x.due < y.due : x.seq < y.seq;
    });
    for (std::size_t index : dueScratch_) {
        Invocation& call = invokes_[index];
        if (call.done) continue;
        auto* owner = static_cast<Component*>(ObjectTable::Lookup(call.owner));
        if (!owner) {
            call.done = true;
            continue;
        }
        // The entry is settled before the operation runs, so a repeating call that cancels itself
        // stays cancelled.
        if (call.period >= 0) {
            // Counting from the old due time keeps repeats from drifting. With due 1.0, period 0.5
            // and the clock at 1.2, the next is 1.5; with the clock at 3.2, 1.5 is already past,
            // so due becomes 3.2 and the missed repeats are dropped.
            call.due += std::max(call.period, 0.0);
            if (call.due < clock_.time) call.due = clock_.time; // at most once per frame
        } else {
            call.done = true;
        }
        // Copied out because the operation may schedule more calls and move the vector, which
        // leaves call dangling.
        const OperationInfo* op = call.op;
        if (!op) {
            Engine::ReportScriptError(owner, "Invoke",
                              fmt::format("{} has no operation named \"{}\"", owner->Type().name, call.unknownMethod));
            continue;
        }
        Engine::Contain(owner, op->name, [&] { op->invoke(*owner, Value{}); });
    }
    std::erase_if(invokes_, [](const Invocation& c) { return c.done; });
}

// --- Routines --------------------------------------------------------------------------------------

RoutineHandle Scheduler::StartRoutine(Behaviour& owner, Routine routine) {
    if (!owner.IsAlive() || !owner.gameObject.ActiveInHierarchy()) {
        Engine::ReportScriptError(&owner, "StartCoroutine", "a routine cannot start while its object is inactive");
        return {};
    }
    // From here the scheduler owns the frame and must destroy it exactly once; an empty handle in
    // the entry marks a frame already given up.
    Routine::Handle h = routine.Release();
    if (!h) return {};
    RoutineEntry entry;
    entry.handle = h;
    entry.owner = owner.Id();
    entry.id = routineSeq_++;
    entry.frame = clock_.frameCount;
    routines_.push_back(entry);
    std::uint64_t id = entry.id;
    Resume(routines_.size() - 1);
    return {id};
}

void Scheduler::Resume(std::size_t index) {
    Routine::Handle h = routines_[index].handle;
    // While this is set, a stop from inside the routine only flags the entry, because a coroutine
    // that is executing must not be destroyed. The check after the resume then frees the frame.
    routines_[index].running = true;
    h.resume();
    // The vector may have grown while the routine ran: index again.
    RoutineEntry& e = routines_[index];
    e.running = false;
    auto& promise = h.promise();
    if (promise.error) {
        std::exception_ptr error = promise.error;
        promise.error = nullptr;
        EngineObject* owner = ObjectTable::Lookup(e.owner);
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& ex) {
            Engine::ReportScriptError(owner, "routine", ex.what());
        } catch (...) {
            Engine::ReportScriptError(owner, "routine", "unknown error");
        }
        e.finished = true;
    }
    if (h.done() || e.finished) {
        e.finished = true;
        // Emptied before destroy, since that runs the destructors of the frame's locals, and they
        // may call the scheduler.
        e.handle = {};
        h.destroy();
        return;
    }
    e.wait = promise.wait;
    e.frame = clock_.frameCount;
    switch (e.wait) {
    // Waits become absolute times: 2 seconds asked for at 10.5 end at 12.5.
    case WaitKind::GameSeconds: e.until = clock_.time + promise.amount; break;
    case WaitKind::RealSeconds: e.until = clock_.realTime + promise.amount; break;
    default: e.until = 0; break;
    }
}

void Scheduler::StopRoutine(RoutineHandle handle) {
    if (!handle) return;
    for (auto& e : routines_)
        if (e.id == handle.id && !e.finished) {
            e.finished = true;
            if (!e.running && e.handle) {
                Routine::Handle h = e.handle;
                e.handle = {};
                h.destroy();
            }
        }
}

void Scheduler::StopRoutines(const Behaviour& owner) {
    if (routines_.empty()) return;
    for (auto& e : routines_)
        if (e.owner == owner.Id() && !e.finished) {
            e.finished = true;
            if (!e.running && e.handle) {
                Routine::Handle h = e.handle;
                e.handle = {};
                h.destroy();
            }
        }
}

std::size_t Scheduler::RunningRoutineCount() const {
    return static_cast<std::size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const RoutineEntry& e) { return !e.finished; }));
}

void Scheduler::RunRoutines() {
    if (routines_.empty()) return;
    const std::size_t n = routines_.size(); // routines started during the pass already ran their first part
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry& e = routines_[i];
        if (e.finished) continue;
        const std::uint64_t id = e.id;
        if (!ObjectTable::Lookup(e.owner)) {
            StopRoutine({id});
            continue;
        }
        // At most one step a frame: a routine last resumed in frame 7 is skipped until the count
        // reaches 8, even if it asked for no wait.
        if (e.frame >= clock_.frameCount) continue;
        bool due = false;
        switch (e.wait) {
        case WaitKind::None:
        case WaitKind::NextFrame: due = true; break;
        case WaitKind::GameSeconds: due = clock_.time + kDueSlack >= e.until; break;
        case WaitKind::RealSeconds: due = clock_.realTime + kDueSlack >= e.until; break;
        case WaitKind::Until: {
            // The condition may start routines and move the vector: nothing of e is used after it.
            auto& condition = e.handle.promise().condition;
            auto* owner = ObjectTable::Lookup(e.owner);
            // An empty condition is never due, so its routine waits until it is stopped. A
            // condition that fails ends its routine.
            if (!Engine::Contain(owner, "routine", [&] { due = condition && condition(); })) {
                StopRoutine({id});
                continue;
            }
            break;
        }
        case WaitKind::Routine: {
            std::uint64_t awaited = e.handle.promise().waitRoutine;
            // Finished, stopped and already erased routines all count as ended, since ids are not
            // reused. A waiter placed after the awaited routine can resume in the pass that ends
            // it; one placed before it has to wait for the next pass.
            due = std::none_of(routines_.begin(), routines_.end(),
                               [&](const RoutineEntry& r) { return r.id == awaited && !r.finished; });
            break;
        }
        }
        if (due) Resume(i);
    }
    std::erase_if(routines_, [](const RoutineEntry& e) { return e.finished; });
}

} // namespace engine
