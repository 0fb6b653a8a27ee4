/*
 * Gives Bullet an allocator that recycles blocks of power-of-two sizes. Allocate puts a Header
 * just before the memory it returns, and Free reads that header to find the block's start and its
 * list. The free lists and the count live in one Store, which is touched only with its mutex held.
 * Blocks that are too large or too strictly aligned for the lists come from malloc and go back to
 * it.
 */
#include "platform/physics/BulletHeap.h"

#include <LinearMath/btAlignedAllocator.h>

#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace kd::bullet_heap {
namespace {

// Every block starts with a header of this size; the caller's memory follows it, so it keeps
// the 16-byte alignment that malloc gives and Bullet asks for.
constexpr std::size_t kHeader = 16;
constexpr int kSmallestClass = 5;  // 32 bytes
constexpr int kLargestClass = 20;  // 1 MiB; larger blocks go straight to the heap and back
constexpr std::uint32_t kLarge = 0xffffffffu;

struct Header {
    std::uint32_t sizeClass;
    std::uint32_t offset;  // from the start of the heap block to the caller's memory
};

// The link lies in the freed block itself, so the lists need no memory of their own.
struct FreeBlock {
    FreeBlock* next;
};

struct Store {
    std::mutex mutex;
    // Indexed by size class: free[7] heads the list of 128-byte blocks. Entries below
    // kSmallestClass stay null.
    std::array<FreeBlock*, kLargestClass + 1> free{};
    std::uint64_t taken = 0;
};

// Never destroyed: Bullet objects with static lifetime may free after static destructors ran.
Store& TheStore() {
    static Store* const store = new Store;
    return *store;
}

int SizeClassFor(std::size_t bytes) {
    int sizeClass = kSmallestClass;
    while ((std::size_t{1} << sizeClass) < bytes) {
        ++sizeClass;
    }
    return sizeClass;
}

void* WithHeader(unsigned char* block, std::size_t offset, std::uint32_t sizeClass) {
    unsigned char* const memory = block + offset;
    const Header header{sizeClass, static_cast<std::uint32_t>(offset)};
    std::memcpy(memory - sizeof(Header), &header, sizeof(Header));
    return memory;
}

// Runs under the lock that Allocate holds, which is why it can change the count without locking
// again.
void* AllocateLarge(std::size_t size, std::size_t alignment, Store& store) {
    auto* const block = static_cast<unsigned char*>(std::malloc(size + alignment + kHeader));
    if (block == nullptr) {
        return nullptr;
    }
    ++store.taken;
    const auto start = reinterpret_cast<std::uintptr_t>(block) + kHeader;
    // Rounds up to a multiple of alignment, which must be a power of two. With the block at 0x1000
    // and alignment 64, start is 0x1010, aligned is 0x1040 and the offset is 64.
    const std::uintptr_t aligned = (start + alignment - 1) & ~(std::uintptr_t{alignment} - 1);
    return WithHeader(block, aligned - reinterpret_cast<std::uintptr_t>(block), kLarge);
}

void* Allocate(std::size_t size, int alignment) {
    Store& store = TheStore();
    const std::lock_guard<std::mutex> lock(store.mutex);
    const std::size_t align = alignment > 0 ? static_cast<std::size_t>(alignment) : 1;
    // The header counts towards the class: 100 bytes need 116 and get a 128-byte block, while 17
    // bytes need 33 and get 64.
    const int sizeClass = SizeClassFor(size + kHeader);
    if (align > kHeader || sizeClass > kLargestClass) {
        return AllocateLarge(size, align, store);
    }
    unsigned char* block = reinterpret_cast<unsigned char*>(store.free[sizeClass]);
    if (block != nullptr) {
        store.free[sizeClass] = store.free[sizeClass]->next;
    } else {
        block = static_cast<unsigned char*>(std::malloc(std::size_t{1} << sizeClass));
        if (block == nullptr) {
            return nullptr;
        }
        ++store.taken;
    }
    return WithHeader(block, kHeader, static_cast<std::uint32_t>(sizeClass));
}

void Free(void* memory) {
    if (memory == nullptr) {
        return;
    }
    Header header{};
    std::memcpy(&header, static_cast<unsigned char*>(memory) - sizeof(Header), sizeof(Header));
    unsigned char* const block = static_cast<unsigned char*>(memory) - header.offset;
    // Large blocks never enter the store, so no lock is taken, and the count stays as it is
    // because it records blocks taken, not blocks held.
    if (header.sizeClass == kLarge) {
        std::free(block);
        return;
    }
    Store& store = TheStore();
    const std::lock_guard<std::mutex> lock(store.mutex);
    auto* const freed = reinterpret_cast<FreeBlock*>(block);
    freed->next = store.free[header.sizeClass];
    store.free[header.sizeClass] = freed;
}

}  // namespace

void Install() {
    static std::once_flag once;
    // Free expects a Header in front of every pointer, so memory that Bullet got from another
    // allocator must not reach it. This is why the switch has to come before Bullet's first
    // allocation.
    std::call_once(once, [] { btAlignedAllocSetCustomAligned(&Allocate, &Free); });
}

std::uint64_t BlocksTaken() {
    Store& store = TheStore();
    const std::lock_guard<std::mutex> lock(store.mutex);
    return store.taken;
}

}  // namespace kd::bullet_heap
