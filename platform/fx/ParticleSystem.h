#pragma once
// Particle effects: CPU-simulated points in world space, drawn by the renderer as camera-facing
// quads. One component is one effect: a burst played from code (blood, explosion, slash, muzzle
// flash, upgrade sparkle), a stream that runs while its object is live (water splash, a trail
// that follows a moving object), or both.
//
// Particles live in a fixed pool per effect, sized when the effect is made live (and again at a
// Play() after code raised its counts), so no burst and no frame allocates. They advance on scaled
// time at the frame's end (EffectsSystem); an effect needs an EffectsSystem in its world to emit.
// Once emitted, a particle no longer follows its effect's object. Deactivating the object removes
// its particles.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace kd {

class EffectsSystem;
class Random;

class ParticleSystem final : public Component {
    KD_COMPONENT(ParticleSystem)

public:
    enum class Shape { Sphere, Hemisphere, Cone };

    ParticleSystem() = default;

    /// Emits `burstCount` particles at once from the object's current world pose and, when `rate`
    /// is above 0, starts streaming for `duration` seconds (forever when `looping`). Ignored
    /// while the object is not live. Particles beyond the pool's size are not emitted.
    void Play();
    /// Ends the stream; particles already out finish their lives.
    void Stop();
    /// Removes every particle and ends the stream.
    void Clear();
    /// True while streaming or while any particle is alive.
    bool IsPlaying() const { return particles_.streaming || particles_.count > 0; }

    /// Live particles now. The arrays below have this many entries, valid until the next
    /// advance or emission: world positions, quad sizes (world units) and colours, the last two
    /// worked out from each particle's age and the size and colour fields when first read.
    std::size_t ParticleCount() const { return particles_.count; }
    std::span<const Vec3> Positions() const;
    std::span<const float> Sizes() const;
    std::span<const Color> Colors() const;
    /// Seconds each live particle has lived, and the life it was given.
    std::span<const float> Ages() const;
    std::span<const float> Lifetimes() const;
    /// Particles the pool holds at most.
    std::size_t Capacity() const { return particles_.capacity; }

    /// Moves every particle by `deltaTime` scaled seconds, retires the old ones and emits the
    /// stream's share. Run by EffectsSystem; tests may call it.
    void Advance(float deltaTime);

    void VisitFields(FieldVisitor& v) override {
        // Each allocates: the pool holds a burst and a stream's lifetime of particles.
        v("burstCount", burstCount).Within(0, kMostParticles);
        v("rate", rate).Within(0.0, kMostParticles);
        v("duration", duration).AtLeast(0.0f);
        v("looping", looping);
        v("playOnActivate", playOnActivate);
        v("lifetime", lifetime).Within(0.0f, kLongestLife);
        v("speed", speed);
        v("startSize", startSize).AtLeast(0.0f);
        v("endSize", endSize).AtLeast(0.0f);
        v("startColor", startColor);
        v("endColor", endColor);
        v("gravity", gravity);
        v("drag", drag);
        v("shape", shape);
        v("angle", angle);
        v("radius", radius).AtLeast(0.0f);
        v("maxParticles", maxParticles).Within(0, kMostParticles);
    }

    /// The pool that a burst and a stream's lifetime would take stays within kMostParticles.
    void CheckBounds(BoundsCheck& check) const override;

    void OnJoinWorld() override;
    void OnActivate() override;
    void OnDeactivate() override;

    /// More particles than one effect could ever show, far fewer than would exhaust memory.
    static constexpr int kMostParticles = 10000;
    /// Seconds a particle may live, at most.
    static constexpr float kLongestLife = 60.0f;

    int burstCount = 0;           ///< particles per Play()
    float rate = 0.0f;            ///< particles per second while streaming
    float duration = 0.0f;        ///< seconds a stream runs after Play() (unless looping)
    bool looping = false;         ///< streams as long as the object is live
    bool playOnActivate = false;  ///< Play() on every activation (pooled slash effects, splashes)
    Vec2 lifetime{0.5f, 1.0f};    ///< seconds, drawn between x and y
    Vec2 speed{1.0f, 3.0f};       ///< units per second, drawn between x and y
    float startSize = 0.2f;       ///< quad size at birth, world units
    float endSize = 0.0f;         ///< quad size at the end of life; linear between
    Color startColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};  ///< linear over life from startColor
    float gravity = 0.0f;                    ///< multiple of 9.81 units/s² downward
    float drag = 0.0f;                       ///< fraction of velocity lost per second
    std::string shape = "sphere";  ///< "sphere", "hemisphere" (about +Y) or "cone" (about +Z)
    float angle = 25.0f;           ///< cone half-angle, degrees
    float radius = 0.0f;           ///< particles start this far out from the centre, at most
    int maxParticles = 0;          ///< pool size; 0: burstCount + rate × longest lifetime + 1

private:
    // Runtime state: a copy (template, pool fill) starts with an empty pool of its own.
    struct Particles {
        Particles() = default;
        Particles(const Particles&) {}
        Particles& operator=(const Particles&) = delete;

        std::vector<Vec3> position;
        std::vector<Vec3> velocity;
        std::vector<float> age;
        std::vector<float> life;
        // Only drawing reads sizes and colours: they follow the ages when read, not at every
        // advance, so a run without a screen never works them out.
        mutable std::vector<float> size;
        mutable std::vector<Color> color;
        mutable bool looksStale = false;
        std::size_t count = 0;
        std::size_t capacity = 0;
        float streamLeft = 0.0f;  // seconds of stream left; < 0: endless
        float emitCarry = 0.0f;   // fractional particle owed by the stream
        Vec3 lastOrigin{0.0f};    // where the object was at the last advance
        bool streaming = false;
        EffectsSystem* system = nullptr;  // registered with, while live
    };

    void Reserve();
    // Particles the pool holds: maxParticles, or a burst and a stream's lifetime.
    std::size_t PoolSize() const;
    Shape ParsedShape() const;
    void Emit(std::size_t count, Vec3 fromOrigin, Vec3 toOrigin, Quat rotation, Random& random);
    void Retire(std::size_t index);
    // Sizes and colours for the ages now, if an advance or emission came since the last time.
    void RefreshLooks() const;

    Particles particles_;
};

}  // namespace kd
