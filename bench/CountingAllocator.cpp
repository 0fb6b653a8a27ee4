/*
 * Sends plain and array new through one function that bumps an atomic counter, may print the call
 * stack, then calls malloc; each delete shown hands its block to free, so both sides must change
 * together.
 */
#include "bench/CountingAllocator.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::uint64_t> allocations{0};
std::atomic<bool> watching{false};
// Set for any value, even 0; allocations by earlier static initialisers see the zero-initialised
// false.
const bool tracing = std::getenv("KEEPDASH_ALLOC_TRACE") != nullptr;

// backtrace() and its symbols use malloc, never operator new, so this cannot recurse.
void PrintCallStack(std::size_t size) {
    constexpr int kDepth = 24;
    void* frames[kDepth];
    const int depth = backtrace(frames, kDepth);
    char head[64];
    const int length = std::snprintf(head, sizeof head, "-- allocation of %zu bytes\n", size);
    // Unbuffered, so the heading lands before the frames written to the same descriptor.
    if (length > 0 && write(STDERR_FILENO, head, static_cast<std::size_t>(length)) < 0) {
        return;
    }
    backtrace_symbols_fd(frames, depth, STDERR_FILENO);
}

void* Allocate(std::size_t size) {
    // Counted before malloc, so failed requests count too; relaxed suffices because no other data
    // depends on the order.
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (tracing && watching.load(std::memory_order_relaxed)) {
        PrintCallStack(size);
    }
    // malloc(0) may return null, which would look like exhaustion here.
    if (void* block = std::malloc(size == 0 ? 1 : size)) {
        return block;
    }
    throw std::bad_alloc();
}
}  // namespace

namespace kd::bench {
std::uint64_t HeapAllocations() {
    return allocations.load(std::memory_order_relaxed);
}

void WatchAllocations(bool on) {
    watching.store(on, std::memory_order_relaxed);
}
}  // namespace kd::bench

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
