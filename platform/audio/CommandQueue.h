#pragma once
// A fixed ring of commands from one thread to one other without a lock: the game thread pushes
// (never waiting: a full ring refuses), the audio thread takes them at the start of a buffer.
// Neither side allocates.

#include <array>
#include <atomic>
#include <cstddef>

namespace kd {

template <typename T, std::size_t Capacity>
class CommandQueue {
public:
    /// Adds `command` for the other thread; false, dropping it, when the ring is full.
    bool Push(const T& command) {
        const std::size_t write = write_.load(std::memory_order_relaxed);
        const std::size_t next = (write + 1) % Capacity;
        if (next == read_.load(std::memory_order_acquire)) {
            return false;
        }
        items_[write] = command;
        write_.store(next, std::memory_order_release);
        return true;
    }
    /// Takes the oldest command into `out`; false when there is none.
    bool Pop(T& out) {
        const std::size_t read = read_.load(std::memory_order_relaxed);
        if (read == write_.load(std::memory_order_acquire)) {
            return false;
        }
        out = items_[read];
        read_.store((read + 1) % Capacity, std::memory_order_release);
        return true;
    }

private:
    std::array<T, Capacity> items_{};
    std::atomic<std::size_t> write_{0};
    std::atomic<std::size_t> read_{0};
};

}  // namespace kd
