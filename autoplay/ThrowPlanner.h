#pragma once
// How the built-in player throws the hero: along the path worth most per second of the throw.
// Everything within reach of the path counts: enemies (more the closer they are to the castle,
// more again for archers shooting from inside the fence and for trolls, which take several
// hits), coins and rewards on the ground, the mask above all. A throw aims a little past its
// target and ends early where it meets the fence or the castle. Its drag is centred on the
// screen's middle and kept clear of the screen's edges and the buttons near them.
//
// The screen's x is the world's x and the screen's y the world's z, so a drag points where the
// hero goes.

#include <optional>
#include <span>
#include <vector>

#include "autoplay/FieldView.h"
#include "platform/Math.h"

namespace kd {

/// What touching each thing on the field is worth.
struct WorthRules {
    float enemy = 1.0f;           ///< any enemy cut down
    float urgent = 3.0f;          ///< extra for an enemy at the castle's gate
    float urgentDistance = 8.0f;  ///< distance from the gate over which the extra fades
    float gateDistance = 3.2f;    ///< distance from the castle's axis at which an enemy
                                  ///< strikes the castle
    float shooter = 2.0f;         ///< extra for an archer inside the fence
    float troll = 2.0f;           ///< extra for a troll: every one of its several hits grows the
                                  ///< ring, and at the castle it strikes on
    float coin = 1.0f;            ///< a coin on the ground
    float reward = 0.5f;          ///< a reward on the ground
    float mask = 100.0f;          ///< the mask: it wins the level
};

/// Tunable rules of the throw.
struct ThrowRules {
    float firstUnitsPerPixel = 0.04f;   ///< throw length per drag pixel before any is measured
    float minDrag = 40.0f;              ///< shortest drag, pixels
    float maxDrag = 500.0f;             ///< longest drag that still adds force, pixels
    float overshoot = 1.5f;             ///< units the throw aims past its target
    float reach = 1.2f;                 ///< how near the hero's path must pass what it touches
    float wallClearance = 0.8f;         ///< how near the hero's centre comes to a fence wall's
                                        ///< middle line
    float castleClearance = 3.7f;       ///< how near he comes to the castle's axis, along x or z
    float throwOverheadSeconds = 0.5f;  ///< a throw's cost besides the hero's slowing down
};

/// A throw chosen from what is seen.
struct Plan {
    Vec2 direction{0.0f};  ///< on the ground, of length 1
    float length = 0.0f;   ///< units
    bool free = false;     ///< nothing on its predicted path stops the hero early
    float score = 0.0f;    ///< worth per second
};

/// The drag on the screen that makes a throw.
struct Drag {
    Vec2 start{0.0f};
    Vec2 end{0.0f};
    float pixels = 0.0f;
};

/// What touching `sight` is worth; an archer counts as shooting when inside the seen `fence`.
float WorthOf(const Sight& sight, const Fence& fence, const WorthRules& rules);
/// Where a path of `length` from `from` along `direction` first leaves the `walls` box or enters
/// the castle's square of half side `castleClearance`, checked at steps of a quarter unit; else
/// its end. `free` says whether it met neither.
Vec2 PathEnd(Vec2 from, Vec2 direction, float length, const Fence& walls, float castleClearance,
             bool& free);
/// The longest throw along `direction`, in units, whose drag centred on a `screen` stays clear
/// of its edges and buttons, and is at most `maxDrag` pixels long.
float LongestThrow(Vec2 screen, Vec2 direction, float maxDrag, float unitsPerPixel);

class ThrowPlanner {
public:
    ThrowPlanner(const WorthRules& worth, const ThrowRules& rules);

    /// The throw of the hero standing at `hero` worth most, among those aimed at each sight (on
    /// a `screen` of pixels, a pixel of drag throwing `unitsPerPixel`); none when nothing in
    /// reach is worth a throw. Allocates nothing once grown to the busiest field seen.
    std::optional<Plan> Best(Vec2 hero, std::span<const Sight> sights, const Fence& fence,
                             Vec2 screen, float unitsPerPixel);
    /// The drag that makes the throw `plan`, centred on the screen's middle, at least the
    /// shortest drag and no longer than fits.
    Drag DragFor(const Plan& plan, Vec2 screen, float unitsPerPixel) const;

private:
    // Something within reach of a throw, and what touching it is worth.
    struct Target {
        Vec2 at{0.0f};
        float worth = 0.0f;
    };

    Plan PlanThrow(Vec2 hero, Vec2 target, float longest) const;
    float WorthAlong(Vec2 from, Vec2 to) const;

    WorthRules worth_;
    ThrowRules rules_;
    std::vector<Target> targets_;
    Fence walls_;  // the box the hero's centre keeps within
};

}  // namespace kd
