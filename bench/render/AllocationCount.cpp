/*
 * Replaces global operator new and delete with malloc and free, counting calls to new in an atomic
 * that AllocationCount reads.
 */
#include "bench/render/AllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t bytes) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would throw here, so zero becomes one.
    if (void* p = std::malloc(bytes > 0 ? bytes : 1)) {
        return p;
    }
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace kd {

long AllocationCount() {
    return allocations.load(std::memory_order_relaxed);
}

}  // namespace kd
