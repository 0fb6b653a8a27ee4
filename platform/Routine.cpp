/*
 * Runs coroutines step by step against a clock of scaled seconds and frame numbers. Start links a
 * routine into its owner's list and the scheduler's list and runs it to its first wait; the
 * awaiter stamps the wait from the scheduler's clock, and RunDue resumes what has come due. Resume
 * and Destroy are shared by these paths: a running routine is only marked for stopping, and its
 * frame is freed once control is back in Resume.
 */
#include "platform/Routine.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

#include "platform/Behaviour.h"
#include "platform/FramePool.h"

namespace kd {
namespace {

// Waits compare sums of frame times; allow for their rounding.
constexpr double kWaitTolerance = 1e-7;

FramePool& RoutineFrames() {
    static FramePool pool;
    return pool;
}

}  // namespace

// ---- Routine ----------------------------------------------------------------------------

Routine::~Routine() {
    if (handle_) {
        handle_.destroy();
    }
}

std::coroutine_handle<RoutinePromise> Routine::Release() {
    auto handle = handle_;
    // Emptying the handle passes ownership to the caller; otherwise ~Routine would free the frame
    // a second time.
    handle_ = {};
    return handle;
}

// ---- promise ----------------------------------------------------------------------------

Routine RoutinePromise::get_return_object() noexcept {
    return Routine(std::coroutine_handle<RoutinePromise>::from_promise(*this));
}

void RoutinePromise::unhandled_exception() const noexcept {
    std::fputs("keepdash: a timed routine threw an exception\n", stderr);
    std::terminate();
}

void* RoutinePromise::operator new(std::size_t size) {
    return RoutineFrames().Allocate(size);
}

void RoutinePromise::operator delete(void* frame, std::size_t size) noexcept {
    RoutineFrames().Free(frame, size);
}

void WaitAwaiter::await_suspend(std::coroutine_handle<RoutinePromise> handle) const noexcept {
    RoutinePromise& promise = handle.promise();
    // Start sets scheduler_ before the first resume, and initial_suspend holds the body back until
    // then, so the pointer is valid at any wait.
    promise.waitStart_ = promise.scheduler_->now_;
    promise.waitFrame_ = promise.scheduler_->frame_;
    promise.waitSeconds_ = seconds;
}

// ---- scheduler --------------------------------------------------------------------------

RoutineScheduler::RoutineScheduler() {
    active_.reserve(1024);
}

RoutineScheduler::~RoutineScheduler() {
    // Destroy unlinks each routine from its owner, so owners with routines left must still exist
    // here. It nulls slots without resizing the vector, which keeps this loop valid.
    for (RoutinePromise* promise : active_) {
        if (promise != nullptr) {
            Destroy(*promise);
        }
    }
}

RoutineId RoutineScheduler::Start(Behaviour& owner, Routine routine) {
    auto handle = routine.Release();
    RoutinePromise& promise = handle.promise();
    promise.scheduler_ = this;
    promise.owner_ = &owner;
    promise.id_ = nextId_++;
    promise.slot_ = active_.size();
    promise.next_ = owner.routines_.head;
    if (owner.routines_.head != nullptr) {
        owner.routines_.head->prev_ = &promise;
    }
    owner.routines_.head = &promise;
    ++owner.routines_.count;
    active_.push_back(&promise);
    ++live_;
    // Copied before Resume, because a routine that ends in its first step has its promise
    // destroyed there.
    const RoutineId id = promise.id_;
    Resume(promise);
    return id;
}

void RoutineScheduler::Resume(RoutinePromise& promise) {
    auto handle = std::coroutine_handle<RoutinePromise>::from_promise(promise);
    promise.running_ = true;
    handle.resume();
    promise.running_ = false;
    // final_suspend keeps a finished frame alive, so done() can be asked here and the frame must
    // be freed by hand.
    if (handle.done() || promise.stopRequested_) {
        Destroy(promise);
    }
}

void RoutineScheduler::Stop(Behaviour& owner, RoutineId id) {
    for (RoutinePromise* p = owner.routines_.head; p != nullptr; p = p->next_) {
        if (p->id_ == id) {
            if (p->running_) {
                p->stopRequested_ = true;
            } else {
                Destroy(*p);
            }
            return;
        }
    }
}

void RoutineScheduler::StopAll(Behaviour& owner) {
    RoutinePromise* p = owner.routines_.head;
    while (p != nullptr) {
        // Read before Destroy frees p together with its links.
        RoutinePromise* next = p->next_;
        if (p->running_) {
            p->stopRequested_ = true;
        } else {
            Destroy(*p);
        }
        p = next;
    }
}

void RoutineScheduler::Destroy(RoutinePromise& promise) {
    Behaviour& owner = *promise.owner_;
    if (promise.prev_ != nullptr) {
        promise.prev_->next_ = promise.next_;
    } else {
        owner.routines_.head = promise.next_;
    }
    if (promise.next_ != nullptr) {
        promise.next_->prev_ = promise.prev_;
    }
    --owner.routines_.count;
    // The slot is nulled, not erased, so that indices stay right while RunDue is looping; Compact
    // closes the gap later.
    active_[promise.slot_] = nullptr;
    ++holes_;
    --live_;
    // The promise lives inside the frame, so this must come last.
    std::coroutine_handle<RoutinePromise>::from_promise(promise).destroy();
}

void RoutineScheduler::RunDue(double now, std::uint64_t frame) {
    SetClock(now, frame);
    // The count is fixed up front and the loop goes by index, since a resumed routine may start
    // others and make the vector reallocate.
    const std::size_t count = active_.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutinePromise* promise = active_[i];
        if (promise == nullptr || promise->running_ || promise->waitFrame_ >= frame) {
            continue;
        }
        // A Wait(2.0) begun at 10.0 ends once now reaches 12.0, less the tolerance. A wait of 0
        // passes this test at once, and only the frame check above holds it until the next frame.
        if (now - promise->waitStart_ + kWaitTolerance >= promise->waitSeconds_) {
            Resume(*promise);
        }
    }
    Compact();
}

void RoutineScheduler::Compact() {
    if (holes_ == 0) {
        return;
    }
    std::size_t kept = 0;
    for (RoutinePromise* promise : active_) {
        if (promise != nullptr) {
            // Survivors keep their start order and learn their new index: from A, null, B, the
            // slot of B goes from 2 to 1.
            promise->slot_ = kept;
            active_[kept++] = promise;
        }
    }
    active_.resize(kept);
    holes_ = 0;
}

}  // namespace kd
