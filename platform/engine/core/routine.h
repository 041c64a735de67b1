#pragma once
// Timed routines as C++20 coroutines. A routine is a member function returning Routine that awaits
// WaitForSeconds (game time), WaitForSecondsRealtime, NextFrame, WaitUntil or another routine's handle:
//
//     Routine Timer::Count() {
//         while (remaining > 0) { Show(); co_await WaitForSeconds{1}; --remaining; }
//     }
//     StartCoroutine(Count());
//
// Take parameters by value: a routine outlives the call that started it. The engine owns every running
// routine and resumes it in the routine phase of the frame (docs/architecture.md).

#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::suspend_always;
} // namespace engine::coro
#else // the browser build's library still has them under experimental
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
} // namespace engine::coro
#endif

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <new>
#include <utility>

namespace engine {

namespace detail {
/// Coroutine frames by size class, kept for reuse: a weapon starts a routine on every shot, and the
/// frames of finished ones serve the next without touching the heap. Memory is held at its peak.
class RoutineFrames {
public:
    static void* Take(std::size_t size) {
        const std::size_t c = Class(size);
        if (c >= kClasses) return ::operator new(size);
        {
            Lists& lists = Shared();
            std::lock_guard<std::mutex> lock(lists.mutex);
            if (Node* n = lists.heads[c]) {
                lists.heads[c] = n->next;
                return n;
            }
        }
        return ::operator new((c + 1) * kGrain);
    }
    static void Give(void* p, std::size_t size) noexcept {
        const std::size_t c = Class(size);
        if (c >= kClasses) {
            ::operator delete(p);
            return;
        }
        Lists& lists = Shared();
        std::lock_guard<std::mutex> lock(lists.mutex);
        lists.heads[c] = new (p) Node{lists.heads[c]};
    }

private:
    struct Node {
        Node* next;
    };
    static constexpr std::size_t kGrain = 64;
    static constexpr std::size_t kClasses = 32;
    static std::size_t Class(std::size_t size) { return size ? (size - 1) / kGrain : 0; }
    // Shared by every engine in the process (tests run several on threads); never destroyed, so a frame
    // freed during shutdown still finds it.
    struct Lists {
        std::mutex mutex;
        Node* heads[kClasses] = {};
    };
    static Lists& Shared() {
        static Lists* lists = new Lists;
        return *lists;
    }
};
} // namespace detail


struct WaitForSeconds {
    float seconds;
};
struct WaitForSecondsRealtime {
    float seconds;
};
struct NextFrame {};
struct WaitUntil {
    std::function<bool()> condition;
};

/// Names a started routine; empty when 0. Awaiting it waits until that routine has finished.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

enum class WaitKind : std::uint8_t { None, GameSeconds, RealSeconds, NextFrame, Until, Routine };

class Routine {
public:
    struct promise_type {
        static void* operator new(std::size_t size) { return detail::RoutineFrames::Take(size); }
        static void operator delete(void* p, std::size_t size) noexcept { detail::RoutineFrames::Give(p, size); }

        WaitKind wait = WaitKind::None;
        double amount = 0;
        std::uint64_t waitRoutine = 0;
        std::function<bool()> condition;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        // Never rethrow here: the scheduler reads the error after resume() returns.
        void unhandled_exception() noexcept { error = std::current_exception(); }

        coro::suspend_always await_transform(WaitForSeconds w) noexcept { return Set(WaitKind::GameSeconds, w.seconds); }
        coro::suspend_always await_transform(WaitForSecondsRealtime w) noexcept {
            return Set(WaitKind::RealSeconds, w.seconds);
        }
        coro::suspend_always await_transform(NextFrame) noexcept { return Set(WaitKind::NextFrame, 0); }
        coro::suspend_always await_transform(WaitUntil w) {
            condition = std::move(w.condition);
            return Set(WaitKind::Until, 0);
        }
        coro::suspend_always await_transform(RoutineHandle h) noexcept {
            waitRoutine = h.id;
            return Set(WaitKind::Routine, 0);
        }

    private:
        coro::suspend_always Set(WaitKind kind, double value) noexcept {
            wait = kind;
            amount = value;
            return {};
        }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    /// Gives the coroutine to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

} // namespace engine
