#pragma once
// Runs the animation controllers of one world: at each frame's end (after the tweens) every live,
// switched-on Animator advances by the frame's scaled time, in the order they became live.
//
// Poses on demand (a headless run, where nothing draws): an advance does everything but write
// the parts' transforms (transitions, time, root motion, events); a part's pose is written when
// code that reads it asks for it (Animator::PoseAbove), with the values the advance would have
// written.

#include <memory>
#include <vector>

#include "platform/World.h"
#include "platform/anim/AnimationSet.h"

namespace kd {

class Animator;

class AnimationSystem final : public WorldSystem {
public:
    /// Controllers of this world find their sets in `library`, which outlives the world.
    explicit AnimationSystem(std::shared_ptr<const AnimationLibrary> library);

    const AnimationLibrary& Library() const { return *library_; }

    void OnFrameEnd(World& world, float deltaTime) override;

    /// Switches poses on demand on or off (off at first: every advance writes its pose). From
    /// the next advance on.
    void SetPosesOnDemand(bool on) { posesOnDemand_ = on; }
    bool PosesOnDemand() const { return posesOnDemand_; }

    /// Called by Animator on activation and deactivation.
    void Add(Animator& animator);
    void Remove(Animator& animator);
    /// Live controllers known to the system.
    std::size_t Count() const;

private:
    std::shared_ptr<const AnimationLibrary> library_;
    std::vector<Animator*> animators_;  // null where one left during an advance
    bool advancing_ = false;
    bool posesOnDemand_ = false;
};

}  // namespace kd
