#pragma once
// The engine's scheduler: delayed calls by method name (Invoke, InvokeRepeating) and timed routines, in
// game time or real time. The frame loop runs its two passes where docs/architecture.md ("One frame")
// puts them; the rules are in its "Time, delayed calls, routines".

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/object_table.h"
#include "platform/engine/core/routine.h"

namespace engine {

class Behaviour;
struct Clock;
struct OperationInfo;

class Scheduler {
public:
    /// Reads due times from this clock, which must outlive it.
    explicit Scheduler(const Clock& clock) : clock_(clock) {
        // Room for a fight's delayed calls (a death schedules a few), so none grows mid-frame.
        invokes_.reserve(kRoom);
        dueScratch_.reserve(kRoom);
    }
    ~Scheduler() { Clear(); }
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void ScheduleInvoke(Behaviour& owner, std::string_view method, double delay, double period);
    void CancelInvoke(const Behaviour& owner, std::string_view method);
    bool IsInvoking(const Behaviour& owner, std::string_view method) const;
    /// Runs the routine's body at once up to its first wait.
    RoutineHandle StartRoutine(Behaviour& owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopRoutines(const Behaviour& owner);
    std::size_t PendingInvokeCount() const;
    std::size_t RunningRoutineCount() const;

    /// The delayed calls due now, by due time then scheduling order.
    void RunInvokes();
    /// The routine steps due now.
    void RunRoutines();
    /// Drops every call and destroys every routine frame without running anything (engine teardown).
    void Clear();

private:
    struct Invocation {
        ObjectId owner;
        const OperationInfo* op = nullptr;
        std::string unknownMethod; ///< kept only when the type has no such operation
        double due = 0;
        double period = -1;
        std::uint64_t seq = 0;
        bool done = false;
        std::string_view Method() const;
    };
    struct RoutineEntry {
        Routine::Handle handle;
        ObjectId owner;
        std::uint64_t id = 0;
        WaitKind wait = WaitKind::None;
        double until = 0;
        long frame = 0;
        bool running = false;
        bool finished = false;
    };

    void Resume(std::size_t index);

    const Clock& clock_;
    static constexpr std::size_t kRoom = 128;
    std::vector<Invocation> invokes_;
    std::vector<std::size_t> dueScratch_;
    std::uint64_t invokeSeq_ = 1;
    std::vector<RoutineEntry> routines_;
    std::uint64_t routineSeq_ = 1;
};

} // namespace engine
