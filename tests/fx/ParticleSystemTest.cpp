/*
 * Checks particle effects by playing them in a small world stepped at 60 frames a second and
 * reading back the pool's counts, ages, sizes, colours and positions. A typical test makes an
 * effect through Fixture, sets its fields, steps once so that the object is live, calls Play, then
 * steps for a stretch chosen to fall clearly before or after the moment a particle is due to die.
 * The pool bound is checked apart from that, on a component that belongs to no world.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/World.h"
#include "platform/data/BoundsCheck.h"
#include "platform/fx/EffectsSystem.h"
#include "platform/fx/ParticleSystem.h"

namespace kd {
namespace {

constexpr double kFrame = 1.0 / 60.0;

void StepFor(World& world, double seconds) {
    // Adding a half rounds to the nearest frame, so that a quotient a hair under a whole number
    // does not lose one: 0.25 s is 15 frames.
    const int frames = static_cast<int>(seconds / kFrame + 0.5);
    for (int i = 0; i < frames; ++i) {
        world.Step(kFrame);
    }
}

struct Fixture {
    World world;
    // Declared after `world`, because members are initialised in order and this one is added to
    // it.
    EffectsSystem& effects = world.AddSystem(std::make_unique<EffectsSystem>());

    ParticleSystem& Effect(Vec3 at = Vec3(0.0f)) {
        SceneObject& object = world.CreateObject("Effect");
        object.SetPosition(at);
        return object.AddComponent<ParticleSystem>();
    }
};

// The failures a component's CheckBounds reports, as "field: what".
class NotedBounds final : public BoundsCheck {
public:
    void Fail(std::string_view field, std::string_view what) override {
        // Noting a failure and going on lets a test count the reports, and so catch one problem
        // reported twice.
        failures.push_back(std::string(field) + ": " + std::string(what));
    }
    std::vector<std::string> failures;
};

TEST(ParticleSystem, APoolPastTheMostAllowedIsReportedWhateverTheRate) {
    struct Case {
        float rate;
        int burst;
        bool allowed;
    };
    // A rate out of its own bound is checked here too: 1e30 a second for 0.7 s overflows a size_t.
    const Case cases[] = {{60.0f, 20, true},    {9000.0f, 999, true}, {9000.0f, 1000, false},
                          {20000.0f, 0, false}, {1e30f, 0, false},    {1e30f, 10000, false}};
    for (const Case& c : cases) {
        ParticleSystem effect;
        effect.rate = c.rate;
        effect.burstCount = c.burst;
        effect.lifetime = {0.7f, 1.0f};
        NotedBounds check;
        effect.CheckBounds(check);
        SCOPED_TRACE(std::to_string(c.rate) + " a second, a burst of " + std::to_string(c.burst));
        if (c.allowed) {
            EXPECT_TRUE(check.failures.empty());
        } else {
            // An assertion that ends the test, since the next line reads the first failure.
            ASSERT_EQ(check.failures.size(), 1u);
            EXPECT_EQ(check.failures[0],
                      "rate: with burstCount and the longest lifetime needs a pool of more than "
                      "10000 particles, the most allowed (or set maxParticles)");
        }
    }
}

TEST(ParticleSystem, ABurstEmitsItsCountAndEachParticleLivesItsLifetime) {
    struct Case {
        int count;
        Vec2 lifetime;
        double scale;  // time scale
    };
    const Case cases[] = {
        {20, {0.5f, 0.5f}, 1.0}, {40, {0.3f, 0.8f}, 1.0}, {20, {0.5f, 0.5f}, 0.2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        Fixture f;
        f.world.SetTimeScale(static_cast<float>(c.scale));
        ParticleSystem& blood = f.Effect({1.0f, 2.0f, 3.0f});
        blood.burstCount = c.count;
        blood.lifetime = c.lifetime;
        f.world.Step(kFrame);  // a live object, before the burst
        blood.Play();
        ASSERT_EQ(blood.ParticleCount(), static_cast<std::size_t>(c.count));
        for (const float life : blood.Lifetimes()) {
            EXPECT_GE(life, c.lifetime.x);
            EXPECT_LE(life, c.lifetime.y);
        }
        // Particles age in scaled time, so the wait is divided by the scale: at 0.2, 0.45 s of
        // life takes 2.25 s of steps. The second wait brings the total to 0.1 s less 0.05 past the
        // longest lifetime, 0.85 s for the 0.3 to 0.8 case, when the last particle must be gone.
        StepFor(f.world, (c.lifetime.x - 0.05) / c.scale);
        EXPECT_EQ(blood.ParticleCount(), static_cast<std::size_t>(c.count)) << "none is due yet";
        StepFor(f.world, (c.lifetime.y - c.lifetime.x + 0.1) / c.scale);
        EXPECT_EQ(blood.ParticleCount(), 0u);
        EXPECT_FALSE(blood.IsPlaying());
    }
}

TEST(ParticleSystem, ParticlesMoveFadeAndShrinkOverTheirLife) {
    Fixture f;
    ParticleSystem& spark = f.Effect({0.0f, 5.0f, 0.0f});
    spark.burstCount = 10;
    spark.lifetime = {1.0f, 1.0f};
    spark.speed = {2.0f, 2.0f};
    spark.startSize = 0.4f;
    spark.endSize = 0.0f;
    spark.startColor = {1.0f, 0.0f, 0.0f, 1.0f};
    spark.endColor = {0.0f, 0.0f, 1.0f, 0.0f};
    f.world.Step(kFrame);
    spark.Play();
    StepFor(f.world, 0.5);
    ASSERT_EQ(spark.ParticleCount(), 10u);
    // Half of a 1 s life has passed, so each value is midway: size 0.4 to 0.2, red 1 to 0.5, alpha
    // 1 to 0.5. The direction of flight is left open, so only the distance is checked: 2 a second
    // for 0.5 s is 1.
    for (std::size_t i = 0; i < spark.ParticleCount(); ++i) {
        EXPECT_NEAR(glm::distance(spark.Positions()[i], Vec3(0.0f, 5.0f, 0.0f)), 1.0f, 1e-3f);
        EXPECT_NEAR(spark.Ages()[i], 0.5f, 1e-4f);
        EXPECT_NEAR(spark.Sizes()[i], 0.2f, 1e-3f);
        EXPECT_NEAR(spark.Colors()[i].x, 0.5f, 1e-3f);
        EXPECT_NEAR(spark.Colors()[i].w, 0.5f, 1e-3f);
    }
}

TEST(ParticleSystem, GravityPullsParticlesDown) {
    Fixture f;
    ParticleSystem& drop = f.Effect();
    drop.burstCount = 5;
    drop.lifetime = {2.0f, 2.0f};
    drop.speed = {0.0f, 0.0f};
    drop.gravity = 1.0f;
    f.world.Step(kFrame);
    drop.Play();
    StepFor(f.world, 1.0);
    for (const Vec3 p : drop.Positions()) {
        // The fall is 4.905. Stepping at 1/60 s can be off by about g·t·dt/2, or 0.08, which the
        // tolerance of 0.1 covers.
        EXPECT_NEAR(p.y, -0.5f * 9.81f, 0.1f);  // ½ g t², to the integration's step
        EXPECT_EQ(p.x, 0.0f);
    }
}

// A water splash streams while its object is live, and stops with it.
TEST(ParticleSystem, ALoopingEffectStreamsWhileItsObjectIsLive) {
    Fixture f;
    ParticleSystem& splash = f.Effect();
    splash.rate = 60.0f;
    splash.lifetime = {0.5f, 0.5f};
    splash.looping = true;
    splash.playOnActivate = true;
    // The object was made before playOnActivate was set, so it is switched off and on to activate
    // with the flag in place.
    splash.Object().SetActive(false);
    splash.Object().SetActive(true);
    StepFor(f.world, 1.0);
    EXPECT_NEAR(static_cast<double>(splash.ParticleCount()), 30.0, 2.0);  // rate × lifetime
    splash.Object().SetActive(false);
    // No step comes between: switching the object off must empty the pool and take the effect off
    // the system's list at once.
    EXPECT_EQ(splash.ParticleCount(), 0u);
    EXPECT_TRUE(f.effects.Effects().empty());
    StepFor(f.world, 0.5);
    splash.Object().SetActive(true);
    StepFor(f.world, 0.25);
    // The half second spent switched off must not be made up for: 60 a second for the 0.25 s since
    // is 15.
    EXPECT_NEAR(static_cast<double>(splash.ParticleCount()), 15.0, 2.0);
    splash.Stop();  // the stream ends; what is out lives on
    const std::size_t out = splash.ParticleCount();
    // The oldest particle is about 0.25 s old at the stop and 0.45 s after this wait, short of its
    // 0.5 s, so none may be missing. The next wait takes even the youngest to 0.55 s, and the
    // effect ends with it.
    StepFor(f.world, 0.2);
    EXPECT_EQ(splash.ParticleCount(), out);
    StepFor(f.world, 0.35);
    EXPECT_FALSE(splash.IsPlaying());
}

// A trail's particles are laid along the way its object went, not bunched at frame ends.
TEST(ParticleSystem, ATrailLaysParticlesAlongThePathOfItsObject) {
    Fixture f;
    ParticleSystem& trail = f.Effect();
    trail.rate = 600.0f;
    trail.lifetime = {5.0f, 5.0f};
    // With no speed, a particle stays where it was born, so its position shows where along the
    // path it was laid. The 5 s lifetime keeps the whole half second's worth out.
    trail.speed = {0.0f, 0.0f};
    trail.looping = true;
    f.world.Step(kFrame);
    trail.Play();
    for (int frame = 1; frame <= 30; ++frame) {
        // Moved before the step, so that each step finds the object 0.1 further along than the
        // last one did.
        trail.Object().SetPosition({0.1f * static_cast<float>(frame), 0.0f, 0.0f});
        f.world.Step(kFrame);
    }
    std::vector<float> xs;
    for (const Vec3 p : trail.Positions()) {
        xs.push_back(p.x);
    }
    std::sort(xs.begin(), xs.end());
    // 600 a second over 30 frames is 300; ten fewer are let pass for rounding at the ends.
    ASSERT_GE(xs.size(), 290u);
    float widestGap = 0.0f;
    for (std::size_t i = 1; i < xs.size(); ++i) {
        widestGap = std::max(widestGap, xs[i] - xs[i - 1]);
    }
    // Evenly laid, neighbours are 0.01 apart. Particles bunched at frame ends would leave gaps of
    // 0.1.
    EXPECT_LT(widestGap, 0.02f);  // 10 particles per 0.1 of travel
    EXPECT_NEAR(xs.back(), 3.0f, 1e-4f);
}

TEST(ParticleSystem, ThePoolNeverGrowsPastItsSize) {
    Fixture f;
    ParticleSystem& slash = f.Effect();
    slash.burstCount = 30;
    slash.maxParticles = 40;
    slash.lifetime = {1.0f, 1.0f};
    f.world.Step(kFrame);
    slash.Play();
    // The two bursts ask for 60 with no step between for any to die in, so only the limit of 40
    // can hold the count down.
    slash.Play();
    EXPECT_EQ(slash.ParticleCount(), 40u);
    EXPECT_EQ(slash.Capacity(), 40u);
}

TEST(ParticleSystem, EffectsDoNotDrawFromTheGamesGenerator) {
    Fixture f;
    ParticleSystem& blood = f.Effect();
    blood.burstCount = 50;
    f.world.Step(kFrame);
    Random untouched(1);
    // Seeded after the step, so that only Play comes between the seed and the draw compared. A
    // single number taken by the burst would put the two generators out of step.
    f.world.Rng().Seed(1);
    blood.Play();
    EXPECT_EQ(f.world.Rng().Next(), untouched.Next());
}

TEST(ParticleSystem, PlayOnAnObjectThatIsNotLiveDoesNothing) {
    Fixture f;
    ParticleSystem& blood = f.Effect();
    blood.burstCount = 10;
    // The burst count is set, so an empty pool can only mean that Play was ignored.
    blood.Object().SetActive(false);
    blood.Play();
    EXPECT_EQ(blood.ParticleCount(), 0u);
}

}  // namespace
}  // namespace kd
