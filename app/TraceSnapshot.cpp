/*
 * Writes a trace event with the positions of the tagged objects on each frame whose number divides
 * by the interval, unless the game is paused. One pair of buffers serves all the tags, so each
 * list must be written out before the next tag is looked up.
 */
#include "app/TraceSnapshot.h"

#include <string_view>

#include "gamebase/Tags.h"
#include "platform/SceneObject.h"
#include "platform/Trace.h"
#include "platform/World.h"

namespace kd {

namespace {
constexpr std::size_t kReserved = 256;
constexpr std::pair<std::string_view, std::string_view> kListed[] = {
    {"soldiers", tags::kSoldier}, {"archers", tags::kArcher}, {"trolls", tags::kTroll},
    {"coins", tags::kCoin},       {"rewards", tags::kReward}, {"masks", tags::kMask}};
}  // namespace

TraceSnapshot::TraceSnapshot(std::uint64_t every) : every_(every) {
    found_.reserve(kReserved);
    positions_.reserve(kReserved);
}

// With an interval of 30, frames 30, 60 and 90 qualify. The interval is a divisor here, hence
// above 0.
void TraceSnapshot::AfterStep(const World& world) {
    // A paused frame moves nothing and, as the trace has it, writes no line.
    if (world.FrameCount() % every_ != 0 || world.Paused()) {
        return;
    }
    if (TraceEvent e{"snapshot"}) {
        AddPositions(world, tags::kHero);
        // Without a hero the field is left out, whereas the lists below are written even when
        // empty.
        if (!positions_.empty()) {
            e.Field("hero", positions_.front());
        }
        for (const auto& [field, tag] : kListed) {
            AddPositions(world, tag);
            e.Field(field, std::span<const Vec3>(positions_));
        }
    }
}

void TraceSnapshot::AddPositions(const World& world, std::string_view tag) {
    found_.clear();
    positions_.clear();
    world.FindWithTag(tag, found_);
    for (const SceneObject* object : found_) {
        positions_.push_back(object->Position());
    }
}

}  // namespace kd
