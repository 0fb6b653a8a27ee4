#pragma once
// Runs the particle effects of one world: at each frame's end (after the tweens) every live
// effect advances by the frame's scaled time. Also the renderer's list of what to draw.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/Random.h"
#include "platform/World.h"

namespace kd {

class ParticleSystem;

class EffectsSystem final : public WorldSystem {
public:
    /// Effects draw their randomness from a generator of their own, seeded with `seed`, so that
    /// showing effects never changes the game's random sequence.
    explicit EffectsSystem(std::uint64_t seed = 0x5eedf00dULL);

    void OnFrameEnd(World& world, float deltaTime) override;

    /// Live effects, in the order they became live. Each one's particle arrays are the
    /// renderer's to read after the world's Step.
    std::span<ParticleSystem* const> Effects() const { return effects_; }
    /// Particles alive over every live effect.
    std::size_t ParticleCount() const;

    /// The generator effects draw from.
    Random& Rng() { return random_; }

    /// Called by ParticleSystem on activation and deactivation.
    void Add(ParticleSystem& effect);
    void Remove(ParticleSystem& effect);

private:
    std::vector<ParticleSystem*> effects_;
    Random random_;
};

}  // namespace kd
