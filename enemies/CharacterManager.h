#pragma once
// A character with two versions of itself: the animated body and a physics ragdoll that mirrors
// it, limb for limb. The ragdoll stays hidden (and costs nothing) while the body lives; when the
// scene asks (an animation event naming "CharacterManager.Falling"), the body is hidden and the
// ragdoll shown, wearing what the body wore (a king's crown), and physics takes it over.
//
// Ragdoll bodies cost a physics step dearly, so they are bounded: with `ragdollLimit` ragdolls
// of the world already down, a character keeps its animated body, which plays its death on.
//
// A ragdoll never counts as a hit or as an arrival at the castle: none of its objects carries a
// tag (checked when the scene loads), and its colliders belong on a layer that meets the ground,
// the fence and the castle's walls only.

#include <vector>

#include "platform/Behaviour.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/World.h"

namespace kd {

/// The world's count of ragdolls down, which `ragdollLimit` bounds. Installed with the world's
/// other systems, before the scene is built; without it the ragdolls are not bounded.
class RagdollCount final : public WorldSystem {
public:
    /// Adds the count to `world`, or returns the one it has already: never two.
    static RagdollCount& Install(World& world);
    /// The count of `world`; null for a null world or one without it.
    static RagdollCount* Of(const World* world);

    /// Nothing is down in the next scene: `down` goes back to 0.
    void OnSceneUnloaded(World& world) override;

    /// Ragdolls shown and not yet given back.
    int down = 0;
};

class Collider;

class CharacterManager final : public Behaviour {
    KD_COMPONENT(CharacterManager)

public:
    /// Records the ragdoll as it stands, the first time the character is live.
    void OnCreate() override;
    /// A fallen character leaving the world (a pooled enemy given back) no longer counts
    /// against `ragdollLimit` and stands again for its next life: body shown, ragdoll hidden at
    /// its recorded pose with its root kinematic, `freeze` set. So every behaviour's activation
    /// finds the body shown, whatever the order of the components.
    void OnDeactivate() override;
    /// Switches off every collider in `Bones`, in order.
    void OnFirstFrame() override;

    /// Swaps the body for the ragdoll: clears `freeze`, hides `_body`, shows `_ragdoll` and makes
    /// its root's rigid body dynamic. Once fallen, further calls change nothing until the
    /// character is activated again; with `ragdollLimit` ragdolls already down, nothing changes.
    void Falling();

    void VisitFields(FieldVisitor& v) override;
    /// `_body` and `_ragdoll` are set, the ragdoll's root has a rigid body, no object of the
    /// ragdoll carries a tag, and `ragdollLimit` is not negative.
    void CheckBounds(BoundsCheck& check) const override;

    /// Ragdolls of the world (of every character) down at once at most; 0: no bound. Counted by
    /// the world's RagdollCount.
    int ragdollLimit = 0;

    /// The animated body.
    ObjectRef _body;
    /// The ragdoll; its root carries a rigid body.
    ObjectRef _ragdoll;
    /// The animated body's colliders, switched off before the first frame.
    std::vector<Ref<Collider>> Bones;
    /// Set while the body is the character; cleared when the ragdoll takes over.
    bool freeze = true;

private:
    struct RestPose {
        ObjectRef object;
        Vec3 position{0.0f};
        Quat rotation = IdentityRotation();
    };
    // A part of the ragdoll that only decorates a limb, and the body's part it stands for.
    struct Worn {
        ObjectRef ragdollPart;
        ObjectRef bodyPart;
    };
    void Record(SceneObject& part, SceneObject* bodyPart);
    void Rearm();
    void Wear();

    std::vector<RestPose> ragdollRest_;  // runtime, filled at creation
    std::vector<Worn> worn_;
    bool counted_ = false;  // counts as one of the world's ragdolls down
};

/// Registers "CharacterManager.Falling" with the operations that animation events name.
void RegisterCharacterOperations();

}  // namespace kd
