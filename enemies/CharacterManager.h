#pragma once
// A character with two versions of itself: the animated body and a physics ragdoll that mirrors
// it, limb for limb. The ragdoll stays hidden (and costs nothing) while the body lives; when the
// scene asks (an animation event naming "CharacterManager.Falling"), the body is hidden and the
// ragdoll shown, and physics takes it over.
//
// A ragdoll never counts as a hit or as an arrival at the castle: none of its objects carries a
// tag (checked when the scene loads), and its colliders belong on a layer that meets the ground
// and the fence only.

#include <vector>

#include "platform/Behaviour.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace kd {

class Collider;

class CharacterManager final : public Behaviour {
    KD_COMPONENT(CharacterManager)

public:
    /// Body shown, ragdoll hidden: what the ragdoll looked like when the character was first
    /// live is recorded then, and every later activation of a character that fell (a pooled
    /// enemy handed out again) puts body and ragdoll back that way, root kinematic, `freeze` set.
    /// Comes before the character's other behaviours, so that they find the body shown.
    void OnCreate() override;
    void OnActivate() override;
    /// Switches off every collider in `Bones`, in order.
    void OnFirstFrame() override;

    /// Swaps the body for the ragdoll: clears `freeze`, hides `_body`, shows `_ragdoll` and makes
    /// its root's rigid body dynamic. Once fallen, further calls change nothing until the
    /// character is activated again.
    void Falling();

    void VisitFields(FieldVisitor& v) override;
    /// `_body` and `_ragdoll` are set, the ragdoll's root has a rigid body, and no object of the
    /// ragdoll carries a tag.
    void CheckBounds(BoundsCheck& check) const override;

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
    void RecordRagdoll(SceneObject& object);
    void Rearm();

    std::vector<RestPose> ragdollRest_;  // runtime: filled at creation
};

/// Registers "CharacterManager.Falling" with the operations that animation events name.
void RegisterCharacterOperations();

}  // namespace kd
