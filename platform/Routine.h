#pragma once
// Timed routines: C++20 coroutines that wait in seconds of scaled time between their steps.
//
//   Routine Dead() {
//       collider->SetEnabled(false);
//       co_await Wait(2.0f);
//       SpawnManager::instance->GiveBack(Object());
//   }
//   ... StartRoutine(Dead());
//
// A routine belongs to the behaviour that starts it (Behaviour::StartRoutine). Its first step runs
// at once; a Wait(t) ends at the first frame, after the one it began in, at which at least t
// seconds of scaled time have passed since it began (overshoot is not carried over). Deactivating
// the owner's object destroys its routines; a routine that deactivates its own object is destroyed
// when it next suspends or returns, never while it runs. Frames come from a pooled allocator.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kd {

class Behaviour;
class RoutinePromise;
class RoutineScheduler;

/// Identifies one started routine; 0 is no routine.
using RoutineId = std::uint64_t;

/// A routine that has been made but not yet started. Move-only; destroying an unstarted routine
/// frees its frame without running it.
class [[nodiscard]] Routine {
public:
    using promise_type = RoutinePromise;

    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&&) = delete;
    Routine(const Routine&) = delete;
    ~Routine();

private:
    friend class RoutinePromise;
    friend class RoutineScheduler;
    explicit Routine(std::coroutine_handle<RoutinePromise> handle) : handle_(handle) {}
    std::coroutine_handle<RoutinePromise> Release();
    std::coroutine_handle<RoutinePromise> handle_;
};

/// Awaitable returned by Wait().
struct WaitAwaiter {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<RoutinePromise> handle) const noexcept;
    void await_resume() const noexcept {}
};

/// Suspends the routine for `seconds` of scaled time; 0 or less waits for the next frame.
inline WaitAwaiter Wait(double seconds) {
    return WaitAwaiter{seconds};
}
/// Suspends the routine until the next frame's routine phase.
inline WaitAwaiter NextFrame() {
    return WaitAwaiter{0.0};
}

/// The routines a behaviour owns, as an intrusive list.
struct RoutineList {
    RoutinePromise* head = nullptr;
    int count = 0;
};

/// Coroutine promise: the state of one routine. Used through Routine and Wait only.
class RoutinePromise {
public:
    Routine get_return_object() noexcept;
    std::suspend_always initial_suspend() const noexcept { return {}; }
    std::suspend_always final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    [[noreturn]] void unhandled_exception() const noexcept;

    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;

private:
    friend struct WaitAwaiter;
    friend class RoutineScheduler;
    RoutineScheduler* scheduler_ = nullptr;
    Behaviour* owner_ = nullptr;
    RoutinePromise* prev_ = nullptr;  // in the owner's list
    RoutinePromise* next_ = nullptr;
    RoutineId id_ = 0;
    std::size_t slot_ = 0;  // index in the scheduler's list
    double waitStart_ = 0.0;
    double waitSeconds_ = 0.0;
    std::uint64_t waitFrame_ = 0;
    bool running_ = false;
    bool stopRequested_ = false;
};

/// Runs the routines of one world. Owned by World; behaviours reach it through StartRoutine.
class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Adopts `routine` for `owner` and runs its first step now.
    RoutineId Start(Behaviour& owner, Routine routine);
    /// Stops routine `id` of `owner` (at its next suspension if it is running now).
    void Stop(Behaviour& owner, RoutineId id);
    /// Stops every routine of `owner`.
    void StopAll(Behaviour& owner);
    /// Resumes, in start order, every routine whose wait is over at scaled time `now` of frame
    /// `frame`. Routines started during this call wait for a later frame.
    void RunDue(double now, std::uint64_t frame);
    /// Sets the clock that new waits start from.
    void SetClock(double now, std::uint64_t frame) {
        now_ = now;
        frame_ = frame;
    }
    /// Number of routines that have not ended.
    std::size_t Count() const { return live_; }

private:
    friend struct WaitAwaiter;
    void Resume(RoutinePromise& promise);
    void Destroy(RoutinePromise& promise);
    void Compact();

    std::vector<RoutinePromise*> active_;  // start order; null where a routine ended
    std::size_t live_ = 0;
    std::size_t holes_ = 0;
    RoutineId nextId_ = 1;
    double now_ = 0.0;
    std::uint64_t frame_ = 0;
};

}  // namespace kd
