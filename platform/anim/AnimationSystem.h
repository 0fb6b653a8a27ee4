#pragma once
// Runs the animation controllers of one world: at each frame's end (after the tweens) every live,
// switched-on Animator advances by the frame's scaled time, in the order they became live.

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

    /// Called by Animator on activation and deactivation.
    void Add(Animator& animator);
    void Remove(Animator& animator);
    /// Live controllers known to the system.
    std::size_t Count() const;

private:
    std::shared_ptr<const AnimationLibrary> library_;
    std::vector<Animator*> animators_;  // null where one left during an advance
    bool advancing_ = false;
};

}  // namespace kd
