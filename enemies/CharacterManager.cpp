/*
 * Swaps an animated body for a ragdoll and back, within a world-wide bound. OnCreate walks the
 * ragdoll once and stores the parts' poses and the counterparts of its decorations; Falling uses
 * the counterparts to dress the ragdoll, and OnDeactivate uses the poses to stand the character up
 * again. The flag freeze tells which version is in place, while counted_ remembers whether this
 * character holds a place in RagdollCount.
 */
#include "enemies/CharacterManager.h"

#include <memory>

#include "enemies/RagdollLimbsController.h"
#include "platform/Operations.h"
#include "platform/SceneObject.h"
#include "platform/World.h"
#include "platform/data/BoundsCheck.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace kd {

namespace {

bool Untagged(const SceneObject& object) {
    if (!object.Tag().empty()) {
        return false;
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        if (!Untagged(object.Child(i))) {
            return false;
        }
    }
    return true;
}

RigidBody* RootBody(const ObjectRef& ragdoll) {
    SceneObject* root = ragdoll.Get();
    return root != nullptr ? root->GetComponent<RigidBody>() : nullptr;
}

}  // namespace

RagdollCount& RagdollCount::Install(World& world) {
    if (RagdollCount* existing = Of(&world)) {
        return *existing;
    }
    return world.AddSystem(std::make_unique<RagdollCount>());
}

RagdollCount* RagdollCount::Of(const World* world) {
    return world != nullptr ? world->FindSystem<RagdollCount>() : nullptr;
}

void RagdollCount::OnSceneUnloaded(World&) {
    down = 0;
}

void CharacterManager::VisitFields(FieldVisitor& v) {
    v("_body", _body).Required();
    v("_ragdoll", _ragdoll).Required();
    v("Bones", Bones);
    v("freeze", freeze);
    v("ragdollLimit", ragdollLimit).AtLeast(0);  // 0: no bound
}

void CharacterManager::CheckBounds(BoundsCheck& check) const {
    if (const SceneObject* ragdoll = _ragdoll.Get()) {
        check.Expect(ragdoll->GetComponent<RigidBody>() != nullptr, "_ragdoll",
                     "its root needs a RigidBody");
        check.Expect(Untagged(*ragdoll), "_ragdoll",
                     "no object of the ragdoll may carry a tag: a fallen body must not count as "
                     "an enemy, a hit or an arrival");
    }
}

void CharacterManager::OnCreate() {
    if (SceneObject* ragdoll = _ragdoll.Get()) {
        Record(*ragdoll, nullptr);
    }
}

// Every part's pose, and for the parts that only decorate a limb (no body of their own: a
// crown, a club) the body's part of the same name under the limb's animated counterpart.
void CharacterManager::Record(SceneObject& part, SceneObject* bodyPart) {
    ragdollRest_.push_back({ObjectRef(&part), part.LocalPosition(), part.LocalRotation()});
    if (const auto* limb = part.GetComponent<RagdollLimbsController>()) {
        // A limb restarts the matching from its own animated counterpart, whatever was matched
        // above it.
        bodyPart = limb->_targetLimbs.Get();
    } else if (bodyPart != nullptr) {
        worn_.push_back({ObjectRef(&part), ObjectRef(bodyPart)});
    }
    for (std::size_t i = 0; i < part.ChildCount(); ++i) {
        SceneObject& child = part.Child(i);
        // Each step looks for the child's name under the parent's match, so a part with no
        // namesake passes null on to its descendants until another limb is met.
        Record(child, bodyPart != nullptr ? bodyPart->FindChild(child.Name()) : nullptr);
    }
}

void CharacterManager::OnDeactivate() {
    RagdollCount* count = RagdollCount::Of(GetWorld());
    // Only a character that raised the count lowers it: one that fell without a RagdollCount has
    // counted_ false.
    if (counted_ && count != nullptr) {
        --count->down;
    }
    counted_ = false;
    if (!freeze) {
        Rearm();
    }
}

void CharacterManager::Rearm() {
    freeze = true;
    if (RigidBody* root = RootBody(_ragdoll)) {
        root->SetKinematic(true);
    }
    // The parts are put back while hidden, after the root has stopped being dynamic, and the body
    // returns last.
    SetActive(_ragdoll, false);
    for (const RestPose& rest : ragdollRest_) {
        if (SceneObject* part = rest.object.Get()) {
            part->SetLocalPosition(rest.position);
            part->SetLocalRotation(rest.rotation);
        }
    }
    SetActive(_body, true);
}

void CharacterManager::OnFirstFrame() {
    for (const Ref<Collider>& bone : Bones) {
        if (Collider* collider = bone.Get()) {
            collider->SetEnabled(false);
        }
    }
}

void CharacterManager::Falling() {
    RagdollCount* count = RagdollCount::Of(GetWorld());
    // With ragdollLimit 3, a call that finds 2 down goes on and makes it 3; one that finds 3
    // returns with freeze still set, so a later call can succeed once a place is free.
    if (!freeze || (count != nullptr && ragdollLimit > 0 && count->down >= ragdollLimit)) {
        return;
    }
    freeze = false;
    if (count != nullptr) {
        ++count->down;
        counted_ = true;
    }
    // Dressed before it is shown, so the ragdoll appears with the right parts.
    Wear();
    SetActive(_body, false);
    SetActive(_ragdoll, true);
    if (RigidBody* root = RootBody(_ragdoll)) {
        root->SetKinematic(false);
    }
}

void CharacterManager::Wear() {
    for (const Worn& worn : worn_) {
        const SceneObject* bodyPart = worn.bodyPart.Get();
        // A decoration whose counterpart is gone or switched off is hidden; ActiveSelf reads the
        // part's own switch.
        SetActive(worn.ragdollPart, bodyPart != nullptr && bodyPart->ActiveSelf());
    }
}

void RegisterCharacterOperations() {
    Operations::Register<&CharacterManager::Falling>("Falling");
}

}  // namespace kd
