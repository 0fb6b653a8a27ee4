/*
 * Turns the pairs sampled in one step into events by comparing them with the pairs of the step
 * before. Finish sorts the samples, walks both lists together and then keeps the current list as
 * the next step's previous one.
 */
#include "platform/physics/PairTracker.h"

#include <algorithm>

namespace kd {

// Each key may stay only once: with 2 in the previous list and 2, 2 in the current one, the second
// 2 would be reported as a new pair.
void PairTracker::SortAndMerge() {
    std::sort(current_.begin(), current_.end(), [](const PairSample& a, const PairSample& b) {
        return a.Key() != b.Key() ? a.Key() < b.Key() : a.distance < b.distance;
    });
    // The deepest sample of each pair sorts first; keep it.
    const auto last =
        std::unique(current_.begin(), current_.end(),
                    [](const PairSample& a, const PairSample& b) { return a.Key() == b.Key(); });
    current_.erase(last, current_.end());
}

void PairTracker::Finish(std::vector<PairEvent>& out) {
    SortAndMerge();
    const auto began = [](const PairSample& pair) {
        return PairEvent{
            pair.trigger ? PairEvent::Kind::TriggerEnter : PairEvent::Kind::ContactBegin, pair};
    };
    std::size_t i = 0;
    std::size_t j = 0;
    // Both lists are sorted by key, so one pass is enough. Previous 2, 5 and current 2, 7 give
    // nothing for 2, a leave for 5 if it is a trigger, and a begin for 7.
    while (i < current_.size() || j < previous_.size()) {
        if (j == previous_.size() ||
            (i < current_.size() && current_[i].Key() < previous_[j].Key())) {
            out.push_back(began(current_[i++]));
        } else if (i == current_.size() || previous_[j].Key() < current_[i].Key()) {
            if (previous_[j].trigger) {
                out.push_back(PairEvent{PairEvent::Kind::TriggerLeave, previous_[j]});
            }
            ++j;
        } else {
            ++i;
            ++j;
        }
    }
    // Swapping lets both vectors keep their capacity for later steps.
    previous_.swap(current_);
    current_.clear();
}

// Pairs that still touch afterwards are reported as begun again, and no leave events are sent.
void PairTracker::Clear() {
    previous_.clear();
    current_.clear();
}

}  // namespace kd
