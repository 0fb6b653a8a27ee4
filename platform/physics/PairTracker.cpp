#include "platform/physics/PairTracker.h"

#include <algorithm>

namespace kd {

// The samples' ranks are sorted instead of the samples, which are three times their size; the
// comparisons, and so the order of samples of one pair and equal depth, are the same.
void PairTracker::SortAndMerge() {
    order_.clear();
    for (std::size_t i = 0; i < current_.size(); ++i) {
        order_.push_back(
            Ranked{current_[i].Key(), current_[i].distance, static_cast<std::uint32_t>(i)});
    }
    std::sort(order_.begin(), order_.end(), [](const Ranked& a, const Ranked& b) {
        return a.key != b.key ? a.key < b.key : a.distance < b.distance;
    });
    // The deepest sample of each pair sorts first; keep it.
    merged_.clear();
    for (const Ranked& ranked : order_) {
        if (merged_.empty() || merged_.back().Key() != ranked.key) {
            merged_.push_back(current_[ranked.index]);
        }
    }
    current_.clear();
}

void PairTracker::Finish(std::vector<PairEvent>& out) {
    SortAndMerge();
    const auto began = [](const PairSample& pair) {
        return PairEvent{
            pair.trigger ? PairEvent::Kind::TriggerEnter : PairEvent::Kind::ContactBegin, pair};
    };
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < merged_.size() || j < previous_.size()) {
        if (j == previous_.size() ||
            (i < merged_.size() && merged_[i].Key() < previous_[j].Key())) {
            out.push_back(began(merged_[i++]));
        } else if (i == merged_.size() || previous_[j].Key() < merged_[i].Key()) {
            if (previous_[j].trigger) {
                out.push_back(PairEvent{PairEvent::Kind::TriggerLeave, previous_[j]});
            }
            ++j;
        } else {
            ++i;
            ++j;
        }
    }
    previous_.swap(merged_);
}

void PairTracker::Clear() {
    previous_.clear();
    current_.clear();
    merged_.clear();
}

}  // namespace kd
