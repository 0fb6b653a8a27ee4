#pragma once
// A free-list allocator for small blocks of a few fixed sizes. Blocks are carved from chunks that
// are never returned, so a steady game (routines and tweens started and ended every frame) stops
// touching the general heap once the pool has grown to its peak use.

#include <array>
#include <cstddef>
#include <vector>

namespace kd {

class FramePool {
public:
    FramePool() = default;
    FramePool(const FramePool&) = delete;
    FramePool& operator=(const FramePool&) = delete;
    ~FramePool();

    /// A block of at least `size` bytes, aligned for any type. Larger than the biggest class
    /// falls back to the general heap.
    void* Allocate(std::size_t size);
    /// Returns a block from Allocate with the same `size`.
    void Free(void* block, std::size_t size) noexcept;

private:
    static constexpr std::array<std::size_t, 7> kClasses{64, 128, 256, 512, 1024, 2048, 4096};
    static constexpr std::size_t kChunkBytes = 64 * 1024;
    struct FreeBlock {
        FreeBlock* next;
    };
    static int ClassOf(std::size_t size);
    void Grow(int sizeClass);

    std::array<FreeBlock*, kClasses.size()> free_{};
    std::vector<void*> chunks_;
};

}  // namespace kd
