#include "platform/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/Random.h"
#include "platform/SceneObject.h"
#include "platform/World.h"
#include "platform/data/BoundsCheck.h"
#include "platform/fx/EffectsSystem.h"
#include "platform/maths/Maths.h"

namespace kd {
namespace {

// Multiplied by the effect's gravity field: 1 pulls down at this rate, and a negative value lifts.
constexpr float kGravity = 9.81f;

// A unit direction in the cone of half-angle `degrees` about +Z, uniform over the cap.
Vec3 InCone(float degrees, Random& random) {
    const float cosLimit = maths::Cos(glm::radians(std::clamp(degrees, 0.0f, 180.0f)));
    const float cosTheta = random.Range(cosLimit, 1.0f);
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = random.Range(0.0f, 2.0f * std::numbers::pi_v<float>);
    return {sinTheta * maths::Cos(phi), sinTheta * maths::Sin(phi), cosTheta};
}

}  // namespace

// ---- playing ------------------------------------------------------------------------------

void ParticleSystem::Play() {
    Particles& p = particles_;
    if (!Object().IsLive() || p.system == nullptr) {
        return;
    }
    Reserve();
    const Vec3 origin = Object().Position();
    // Both origins are the same, so the burst is not spread along a path. Particles already alive
    // stay and take up room.
    Emit(static_cast<std::size_t>(std::max(burstCount, 0)), origin, origin, Object().Rotation(),
         p.system->Rng());
    p.streaming = rate > 0.0f && (looping || duration > 0.0f);
    // A negative value marks a stream without end; otherwise this is the seconds left.
    p.streamLeft = looping ? -1.0f : duration;
    p.emitCarry = 0.0f;
    p.lastOrigin = origin;
}

void ParticleSystem::Stop() {
    particles_.streaming = false;
}

void ParticleSystem::Clear() {
    // The arrays keep their storage, so the next Play need not allocate again.
    particles_.count = 0;
    particles_.streaming = false;
}

std::span<const Vec3> ParticleSystem::Positions() const {
    return {particles_.position.data(), particles_.count};
}
std::span<const float> ParticleSystem::Sizes() const {
    RefreshLooks();
    return {particles_.size.data(), particles_.count};
}
std::span<const Color> ParticleSystem::Colors() const {
    RefreshLooks();
    return {particles_.color.data(), particles_.count};
}
std::span<const float> ParticleSystem::Ages() const {
    return {particles_.age.data(), particles_.count};
}
std::span<const float> ParticleSystem::Lifetimes() const {
    return {particles_.life.data(), particles_.count};
}

// ---- simulation ---------------------------------------------------------------------------

void ParticleSystem::Advance(float deltaTime) {
    Particles& p = particles_;
    if (!IsPlaying()) {
        return;  // most effects wait for their next burst
    }
    p.looksStale = true;
    const Vec3 pull{0.0f, -gravity * kGravity * deltaTime, 0.0f};
    const float keep = std::max(0.0f, 1.0f - drag * deltaTime);
    for (std::size_t i = 0; i < p.count;) {
        p.age[i] += deltaTime;
        if (p.age[i] >= p.life[i]) {
            Retire(i);
            continue;
        }
        p.velocity[i] = (p.velocity[i] + pull) * keep;
        p.position[i] += p.velocity[i] * deltaTime;
        ++i;
    }
    if (!p.streaming || p.system == nullptr || !Object().IsLive()) {
        return;
    }
    const float emitting = p.streamLeft < 0.0f ? deltaTime : std::min(deltaTime, p.streamLeft);
    p.emitCarry += rate * emitting;
    const float whole = std::floor(p.emitCarry);
    p.emitCarry -= whole;
    const Vec3 origin = Object().Position();
    Emit(static_cast<std::size_t>(whole), p.lastOrigin, origin, Object().Rotation(),
         p.system->Rng());
    p.lastOrigin = origin;
    if (p.streamLeft >= 0.0f) {
        p.streamLeft -= deltaTime;
        p.streaming = p.streamLeft > 0.0f;
    }
}

// A stream's particles are spread along the way the object moved since the last advance, so a
// fast object leaves an unbroken trail.
void ParticleSystem::Emit(std::size_t count, Vec3 fromOrigin, Vec3 toOrigin, Quat rotation,
                          Random& random) {
    Particles& p = particles_;
    const Shape form = ParsedShape();
    const std::size_t room = p.capacity - p.count;
    count = std::min(count, room);
    for (std::size_t n = 0; n < count; ++n) {
        Vec3 direction = form == Shape::Cone ? InCone(angle, random) : random.OnUnitSphere();
        if (form == Shape::Hemisphere) {
            direction.y = std::abs(direction.y);
        }
        const float along = static_cast<float>(n + 1) / static_cast<float>(count);
        const Vec3 origin = fromOrigin + (toOrigin - fromOrigin) * along;
        const std::size_t i = p.count++;
        const Vec3 worldDirection = rotation * direction;
        p.position[i] = origin + worldDirection * (radius * random.Value());
        p.velocity[i] = worldDirection * random.Range(speed.x, speed.y);
        p.age[i] = 0.0f;
        p.life[i] = std::max(random.Range(lifetime.x, lifetime.y), 1e-4f);
    }
    p.looksStale = true;
}

void ParticleSystem::Retire(std::size_t index) {
    Particles& p = particles_;
    const std::size_t last = --p.count;
    p.position[index] = p.position[last];
    p.velocity[index] = p.velocity[last];
    p.age[index] = p.age[last];
    p.life[index] = p.life[last];
}

void ParticleSystem::RefreshLooks() const {
    const Particles& p = particles_;
    if (!p.looksStale) {
        return;
    }
    p.looksStale = false;
    for (std::size_t i = 0; i < p.count; ++i) {
        const float t = std::clamp(p.age[i] / p.life[i], 0.0f, 1.0f);
        p.size[i] = startSize + (endSize - startSize) * t;
        p.color[i] = startColor + (endColor - startColor) * t;
    }
}

ParticleSystem::Shape ParticleSystem::ParsedShape() const {
    if (shape == "cone") {
        return Shape::Cone;
    }
    // Any other text, a misspelling included, gives a sphere.
    return shape == "hemisphere" ? Shape::Hemisphere : Shape::Sphere;
}

// The pool is sized when the effect joins the world and again at activation, from the fields
// then (a loaded effect's final ones), so scene loads and pool fills pay for it and bursts (or an
// effect first shown in play, such as a splash) do not; fields changed later by code resize it
// once, at the next Play().
void ParticleSystem::Reserve() {
    Particles& p = particles_;
    const std::size_t wanted = PoolSize();
    if (p.capacity >= wanted) {
        return;
    }
    p.position.resize(wanted);
    p.velocity.resize(wanted);
    p.age.resize(wanted);
    p.life.resize(wanted);
    p.size.resize(wanted);
    p.color.resize(wanted);
    p.capacity = wanted;
}

std::size_t ParticleSystem::PoolSize() const {
    if (maxParticles > 0) {
        return static_cast<std::size_t>(maxParticles);
    }
    const float streamed = std::max(rate, 0.0f) * std::max(lifetime.x, lifetime.y);
    // A stream that alone needs more than the most allowed is refused whatever its size, so it
    // counts as one more than the most: a rate out of its own bound (reported all the same)
    // would not fit a size_t.
    const float most = static_cast<float>(kMostParticles);
    const std::size_t stream = streamed < most ? static_cast<std::size_t>(std::ceil(streamed))
                                               : static_cast<std::size_t>(kMostParticles) + 1;
    return static_cast<std::size_t>(std::max(burstCount, 0)) + stream + 1;
}

void ParticleSystem::CheckBounds(BoundsCheck& check) const {
    check.Expect(PoolSize() <= static_cast<std::size_t>(kMostParticles), "rate",
                 "with burstCount and the longest lifetime needs a pool of more than " +
                     std::to_string(kMostParticles) +
                     " particles, the most allowed (or set maxParticles)");
}

// ---- activation ---------------------------------------------------------------------------

void ParticleSystem::OnJoinWorld() {
    Reserve();
}

void ParticleSystem::OnActivate() {
    Particles& p = particles_;
    p.system = GetWorld()->FindSystem<EffectsSystem>();
    // Without an EffectsSystem nothing would advance the effect, and Play does nothing while
    // system is null.
    if (p.system == nullptr) {
        return;
    }
    p.system->Add(*this);
    Reserve();
    if (playOnActivate) {
        Play();
    }
}

void ParticleSystem::OnDeactivate() {
    Clear();
    if (particles_.system != nullptr) {
        particles_.system->Remove(*this);
        particles_.system = nullptr;
    }
}

}  // namespace kd
