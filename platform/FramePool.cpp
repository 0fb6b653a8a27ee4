/*
 * Serves small blocks from one free list per size class and passes larger requests to the general
 * heap. Allocate pops the head of a list, calling Grow first when the list is empty, and Free
 * pushes the block back. Both work out the class from the size alone, so Free must be given the
 * size that was allocated or the block can join the wrong list.
 */
#include "platform/FramePool.h"

#include <new>

namespace kd {

FramePool::~FramePool() {
    for (void* chunk : chunks_) {
        ::operator delete (chunk, std::align_val_t{alignof(std::max_align_t)});
    }
}

int FramePool::ClassOf(std::size_t size) {
    for (std::size_t i = 0; i < kClasses.size(); ++i) {
        if (size <= kClasses[i]) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void FramePool::Grow(int sizeClass) {
    const std::size_t blockSize = kClasses[static_cast<std::size_t>(sizeClass)];
    char* chunk = static_cast<char*>(
        ::operator new (kChunkBytes, std::align_val_t{alignof(std::max_align_t)}));
    chunks_.push_back(chunk);
    // A chunk gives 1024 blocks of 64 bytes or 16 of 4096. Each is pushed in front of the last, so
    // the highest address is handed out first.
    for (std::size_t offset = 0; offset + blockSize <= kChunkBytes; offset += blockSize) {
        auto* block = reinterpret_cast<FreeBlock*>(chunk + offset);
        block->next = free_[static_cast<std::size_t>(sizeClass)];
        free_[static_cast<std::size_t>(sizeClass)] = block;
    }
}

void* FramePool::Allocate(std::size_t size) {
    const int sizeClass = ClassOf(size);
    if (sizeClass < 0) {
        return ::operator new(size);
    }
    auto& head = free_[static_cast<std::size_t>(sizeClass)];
    if (head == nullptr) {
        Grow(sizeClass);
    }
    FreeBlock* block = head;
    head = block->next;
    return block;
}

void FramePool::Free(void* block, std::size_t size) noexcept {
    if (block == nullptr) {
        return;
    }
    const int sizeClass = ClassOf(size);
    if (sizeClass < 0) {
        ::operator delete(block);
        return;
    }
    auto* freed = static_cast<FreeBlock*>(block);
    auto& head = free_[static_cast<std::size_t>(sizeClass)];
    freed->next = head;
    head = freed;
}

}  // namespace kd
