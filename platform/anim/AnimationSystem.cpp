#include "platform/anim/AnimationSystem.h"

#include <algorithm>

#include "platform/anim/Animator.h"

namespace kd {

AnimationSystem::AnimationSystem(std::shared_ptr<const AnimationLibrary> library)
    : library_(std::move(library)) {
    animators_.reserve(512);
}

void AnimationSystem::OnFrameEnd(World& world, float deltaTime) {
    (void)world;
    // Animation events run game code, which may make objects live (appended, advanced this
    // frame) or stop them (their slot is emptied and dropped after the loop).
    advancing_ = true;
    for (std::size_t i = 0; i < animators_.size(); ++i) {
        if (Animator* animator = animators_[i]) {
            animator->Advance(deltaTime);
        }
    }
    advancing_ = false;
    std::erase(animators_, nullptr);
}

void AnimationSystem::Add(Animator& animator) {
    animators_.push_back(&animator);
}

void AnimationSystem::Remove(Animator& animator) {
    const auto found = std::find(animators_.begin(), animators_.end(), &animator);
    if (found == animators_.end()) {
        return;
    }
    if (advancing_) {
        *found = nullptr;
    } else {
        animators_.erase(found);
    }
}

std::size_t AnimationSystem::Count() const {
    return static_cast<std::size_t>(std::count_if(animators_.begin(), animators_.end(),
                                                  [](Animator* a) { return a != nullptr; }));
}

}  // namespace kd
