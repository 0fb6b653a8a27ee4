#pragma once
// The built-in player: it plays as a person does, from what a person sees — the hero, the
// enemies, coins, rewards and the mask on the field, the fence around it, the castle and the
// buttons shown on the screen — and acts only through the pointer: drags that throw the hero,
// and taps on shown buttons. All its rules of play are in this class; it reads no game state
// that the screen does not show (a fallen enemy is told by its death animation, an archer that
// shoots by standing inside the fence).
//
// Its rules, most important first:
// 1. Buttons: go on after a win, buy a castle part, buy a sword, open the shop when its button
//    pops up, close a shop that offers nothing, use an ability when it pays, restart after a
//    loss, resume a paused game. The level's last purchase waits until the money left after it
//    finishes the level; a shop closed unused is not opened again until the money changes. The
//    shock wave pays when a crowd is near the castle, the vacuum when coins and rewards lie about,
//    the combo when enemies stand on the ring around the castle that its dash sweeps.
// 2. Once the hero has (nearly) stopped, throw him along the path that is worth most per second
//    of the throw: everything within reach of the path counts — enemies (more the closer they
//    are to the castle, more again for archers shooting from inside the fence and for trolls,
//    which take several hits: a troll is thrown at again and again until it falls, though not
//    while it flinches from the last hit, when the hero would pass through it), coins and
//    rewards lying on the ground, the mask above all. The path ends at the fence or the castle.
// 3. The throw's length per pixel of drag is learnt from the throws made so far, so a stronger
//    sword, a heavier hero or another screen is taken in stride.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/Handle.h"
#include "platform/Math.h"

namespace kd {

class SceneObject;
class World;

class Autoplayer {
public:
    /// Tunable rules of play.
    struct Rules {
        int framesBetweenActions = 6;      ///< a person's reaction time between two actions
        float tapLockSeconds = 0.25f;      ///< scaled seconds after a tap before a throw counts
        float stillSpeed = 1.3f;           ///< units per second under which the hero can be thrown
        float firstUnitsPerPixel = 0.04f;  ///< throw length per drag pixel before any is measured
        float minDrag = 40.0f;             ///< shortest drag, pixels
        float maxDrag = 500.0f;            ///< longest drag that still adds force, pixels
        float overshoot = 1.5f;            ///< units the throw aims past its target
        float reach = 1.2f;                ///< how near the hero's path must pass what it touches
        float wallClearance = 0.8f;        ///< how near the hero's centre comes to a fence wall's
                                           ///< middle line
        float castleClearance = 3.7f;      ///< how near he comes to the castle's axis, along x or z
        float gateDistance = 3.2f;         ///< distance from the castle's axis at which an enemy
                                           ///< strikes the castle
        float enemyWorth = 1.0f;           ///< any enemy cut down
        float urgentWorth = 3.0f;          ///< extra for an enemy at the castle's gate
        float urgentDistance = 8.0f;       ///< distance from the gate over which the extra fades
        float shooterWorth = 2.0f;         ///< extra for an archer inside the fence
        float trollWorth = 2.0f;           ///< extra for a troll: every one of its several hits
                                           ///< grows the ring, and at the castle it strikes on
        float coinWorth = 1.0f;            ///< a coin on the ground
        float rewardWorth = 0.5f;          ///< a reward on the ground
        float maskWorth = 100.0f;          ///< the mask: it wins the level
        float shockReach = 10.0f;          ///< distance from the castle's axis the wave reaches
        int shockCrowd = 5;                ///< enemies within it that make the wave worth it
        int vacuumPickups = 4;             ///< coins and rewards lying about worth a vacuum
        float comboInner = 4.0f;           ///< the ring the combo sweeps, from the castle's
        float comboOuter = 9.0f;           ///< axis: inner and outer distance
        int comboCrowd = 3;                ///< enemies on it that make the combo worth it
        float throwOverheadSeconds = 0.5f;  ///< a throw's cost besides the hero's slowing down
        int finishingReserve = 60;          ///< money kept after the level's last purchase: more
                                            ///< than 50 finishes the level
        std::string_view moneyCounter = "Money Text";  ///< the label that shows the money
    };

    Autoplayer() { Reserve(); }
    explicit Autoplayer(Rules rules) : rules_(rules) { Reserve(); }

    /// Looks at the screen and feeds this frame's pointer events. Call before each frame; it
    /// allocates nothing once its lists have grown to the busiest field seen.
    void Act(World& world);

private:
    enum class Phase { Looking, Dragging, Releasing, TapReleasing };
    enum class Kind { Soldier, Archer, Troll, Coin, Reward, Mask, Other };

    // Something on the field worth touching.
    struct Sight {
        Vec2 at{0.0f};  // on the ground: x and z
        Kind kind = Kind::Other;
        float worth = 0.0f;
    };
    // A button of the screen, found once per scene, by what it does (index into the wanted list).
    struct KnownButton {
        ObjectRef object;
        int rank = 0;
    };
    // The throw in progress, measured when the hero has stopped.
    struct Throw {
        Vec2 from{0.0f};
        Vec2 direction{0.0f};
        float dragPixels = 0.0f;
        float expected = 0.0f;
        bool free = false;  // nothing on its predicted path stops the hero early
        bool pending = false;
    };
    // A throw chosen from what is seen.
    struct Plan {
        Vec2 direction{0.0f};
        float length = 0.0f;
        bool free = false;
        float score = 0.0f;
    };

    void Reserve();
    void FollowHero(World& world);
    bool TapAButton(World& world);
    void FindButtons(World& world);
    bool Wanted(int rank, const SceneObject& button);
    static int ShownNumber(const SceneObject* object);
    bool AbilityPays(const World& world, int rank);
    int CountSeen(bool (*kind)(Kind), float inner, float outer) const;
    void Look(const World& world);
    void FindTagged(const World& world);
    void See(const SceneObject& object);
    float EnemyWorth(const Sight& enemy) const;
    static Kind KindOf(const SceneObject& object);
    static bool IsEnemy(Kind kind);
    static bool IsPickup(Kind kind);
    void LearnFromLastThrow(Vec2 hero);
    bool ThrowTheHero(World& world);
    Plan PlanThrow(Vec2 hero, Vec2 target, float longest) const;
    Vec2 PathEnd(Vec2 from, Vec2 direction, float length, bool& free) const;
    float WorthAlong(Vec2 from, Vec2 to) const;
    float LongestThrow(const World& world, Vec2 direction) const;

    Rules rules_;
    Phase phase_ = Phase::Looking;
    Vec2 tapAt_{0.0f};
    Vec2 dragEnd_{0.0f};
    int wait_ = 0;
    double noThrowBefore_ = 0.0;

    // Where the hero was in the last few frames.
    struct Track {
        Vec3 position{0.0f};
        double time = 0.0;
    };
    ObjectRef hero_;
    std::array<Track, 4> track_{};
    std::size_t trackNext_ = 0;
    bool heroSeen_ = false;  // for as many frames as the track holds
    float heroSpeed_ = 0.0f;

    std::vector<KnownButton> buttons_;
    ObjectRef money_;          // the money counter's label
    int finishingPrice_ = -1;  // the price of the level's last purchase, once seen
    int shutShopMoney_ = -1;   // the money shown when the shop was last closed unused
    std::uint64_t buttonsSearchedAt_ = 0;
    bool buttonsSearched_ = false;

    // Purchases tapped in this scene: with both, the next coin drops the mask.
    bool boughtCastle_ = false;
    bool boughtSword_ = false;

    float unitsPerPixel_ = 0.0f;
    Throw lastThrow_;

    // What the last look saw; reused, so looking allocates nothing once grown. A frame's world
    // does not change while the player acts on it, so it is looked at once a frame.
    std::vector<Sight> sights_;
    const World* lookedAt_ = nullptr;
    std::uint64_t lookedFrame_ = 0;
    // Every tagged object with no tagged object above it, live or not, in scene order: a look
    // sees the live ones, as a walk of the live scene that stops at tags would. Found again
    // when the scenes' trees or tags have changed (SceneObject::TreeStamp).
    std::vector<const SceneObject*> tagged_;
    const World* taggedIn_ = nullptr;
    std::uint64_t taggedStamp_ = 0;
    Vec2 fieldMin_{0.0f};
    Vec2 fieldMax_{0.0f};
    bool fieldSeen_ = false;
};

}  // namespace kd
