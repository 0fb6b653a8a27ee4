/*
 * Advances the playing effects of a world at each frame's end, through a list of pointers it does
 * not own: effects enter it on activation and must leave it before they are destroyed.
 */
#include "platform/fx/EffectsSystem.h"

#include <algorithm>

#include "platform/fx/ParticleSystem.h"

namespace kd {

EffectsSystem::EffectsSystem(std::uint64_t seed) : random_(seed) {
    effects_.reserve(256);
}

void EffectsSystem::OnFrameEnd(World& world, float deltaTime) {
    (void)world;
    for (ParticleSystem* effect : effects_) {
        if (effect->IsPlaying()) {  // most wait for their next burst: no call for them
            effect->Advance(deltaTime);
        }
    }
}

std::size_t EffectsSystem::ParticleCount() const {
    std::size_t total = 0;
    for (const ParticleSystem* effect : effects_) {
        total += effect->ParticleCount();
    }
    return total;
}

void EffectsSystem::Add(ParticleSystem& effect) {
    effects_.push_back(&effect);
}

void EffectsSystem::Remove(ParticleSystem& effect) {
    // Shifts the later effects down, which keeps the order Effects() promises.
    std::erase(effects_, &effect);
}

}  // namespace kd
