#pragma once
// Enter and leave from overlaps: the physics world reports the collider pairs that overlap (or
// touch) after each step, and the tracker compares them with the step before. A collider is
// known here by its token, a number it gets anew each time it is switched on, so a pair seen
// in an earlier switched-on period never matches a pair of the current one.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Math.h"

namespace kd {

/// One overlap of two colliders found at a step.
struct PairSample {
    std::uint32_t lowToken = 0;   ///< the smaller token of the two
    std::uint32_t highToken = 0;  ///< the larger token
    std::int32_t lowSlot = -1;    ///< the physics world's slot of the low collider
    std::int32_t highSlot = -1;   ///< and of the high one
    bool trigger = false;         ///< at least one of the two is a trigger volume
    float distance = 0.0f;        ///< signed distance of the deepest point; below 0 overlaps
    Vec3 point{0.0f};             ///< world point of that contact
    Vec3 normal{0.0f};            ///< world normal pointing from the high collider to the low

    std::uint64_t Key() const { return (std::uint64_t{lowToken} << 32) | highToken; }
};

struct PairEvent {
    enum class Kind { TriggerEnter, TriggerLeave, ContactBegin };
    Kind kind = Kind::TriggerEnter;
    PairSample pair;
};

class PairTracker {
public:
    /// Makes room for `pairs` pairs per step, so that steps up to that size never allocate.
    void Reserve(std::size_t pairs) {
        previous_.reserve(pairs);
        current_.reserve(pairs);
        merged_.reserve(pairs);
        order_.reserve(pairs);
    }
    /// Records an overlap of the current step. A pair may be added several times (several
    /// points); the deepest sample is kept.
    void Add(const PairSample& sample) { current_.push_back(sample); }
    /// Ends the step: appends to `out`, ordered by pair (low token, then high token), an enter
    /// or contact begin for each pair new since the last step and a trigger leave for each
    /// trigger pair gone since. The current pairs become the last step's.
    void Finish(std::vector<PairEvent>& out);
    /// Forgets every pair, without events.
    void Clear();
    /// Pairs overlapping at the last finished step.
    std::size_t PairCount() const { return previous_.size(); }

private:
    // A sample's place in the sort: its key and depth, and where it stands in current_.
    struct Ranked {
        std::uint64_t key;
        float distance;
        std::uint32_t index;
    };

    void SortAndMerge();

    std::vector<PairSample> previous_;  // sorted by key, one entry per pair
    std::vector<PairSample> current_;   // as added
    std::vector<PairSample> merged_;    // current_ sorted by key, the deepest sample of each
    std::vector<Ranked> order_;         // current_'s ranks, sorted by SortAndMerge
};

}  // namespace kd
