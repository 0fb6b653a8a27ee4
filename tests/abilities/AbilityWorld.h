#pragma once
// The shipped main scene with its waves stopped, for the abilities' tests: the scene's own
// buttons, fields, combo points and hero, and enemies, coins and rewards brought on by the test.
// One frame is 1/60 s of real time; a player's finger taps the buttons where they are drawn.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "abilities/AbilityManager.h"
#include "app/GameSetup.h"
#include "hero/HeroMovementController.h"
#include "platform/World.h"
#include "platform/store/PreferenceStore.h"

namespace kd::test {

inline constexpr double kFrame = 1.0 / 60.0;

class AbilityWorld {
    std::unique_ptr<GameSetup> setup_;
    PreferenceStore store_{""};

public:
    AbilityWorld();
    ~AbilityWorld();

    void Seconds(double seconds);
    /// Steps until `done` holds, for at most `limit` seconds; false if it never did.
    template <class Done>
    bool Until(Done done, double limit) {
        const double end = world.Time() + limit;
        while (!done() && world.Time() < end) {
            world.Step(kFrame);
        }
        return done();
    }

    /// The object of that name in the scene.
    SceneObject& Named(std::string_view name) const;
    /// Presses and releases on the centre of the shown button `name`, over two frames.
    void Tap(std::string_view name);
    /// The centre of a shown widget on the screen, in pixels.
    Vec2 ScreenCentre(std::string_view name);

    /// The hero put down at `at` (his height kept), at rest.
    void PutHero(Vec3 at);
    SceneObject& Hero() const { return HeroMovementController::instance->Object(); }
    AbilityManager& Abilities() const { return *AbilityManager::instance; }

    /// A soldier ("Enemy0"), archer ("Enemy1") or troll ("Enemy2") from its pool, placed at
    /// `at` (x and z).
    SceneObject& Enemy(std::string_view tag, Vec3 at);
    /// A reward of `type` made from the soldiers' reward template at `at`, as a drop makes it.
    SceneObject& Reward(int type, Vec3 at);
    /// A coin from the pool, dropped at `at`.
    SceneObject& Coin(Vec3 at);

    /// Starts tracing the run to a scratch file.
    void StartTrace();
    /// Stops tracing; the lines of `event` written since StartTrace.
    std::vector<nlohmann::json> Traced(std::string_view event);

    World world;

private:
    std::string tracePath_;
    SceneObject& Newest(std::string_view tag, const std::vector<SceneObject*>& before) const;
};

}  // namespace kd::test
