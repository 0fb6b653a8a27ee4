#include "enemies/CharacterManager.h"

#include "platform/Operations.h"
#include "platform/SceneObject.h"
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

void CharacterManager::VisitFields(FieldVisitor& v) {
    v("_body", _body);
    v("_ragdoll", _ragdoll);
    v("Bones", Bones);
    v("freeze", freeze);
}

void CharacterManager::CheckBounds(BoundsCheck& check) const {
    check.Set("_body", _body);
    check.Set("_ragdoll", _ragdoll);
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
        RecordRagdoll(*ragdoll);
    }
}

void CharacterManager::RecordRagdoll(SceneObject& object) {
    ragdollRest_.push_back({ObjectRef(&object), object.LocalPosition(), object.LocalRotation()});
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        RecordRagdoll(object.Child(i));
    }
}

void CharacterManager::OnActivate() {
    if (!freeze) {
        Rearm();
    }
}

void CharacterManager::Rearm() {
    freeze = true;
    if (RigidBody* root = RootBody(_ragdoll)) {
        root->SetKinematic(true);
    }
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
    if (!freeze) {
        return;
    }
    freeze = false;
    SetActive(_body, false);
    SetActive(_ragdoll, true);
    if (RigidBody* root = RootBody(_ragdoll)) {
        root->SetKinematic(false);
    }
}

void RegisterCharacterOperations() {
    Operations::Register<&CharacterManager::Falling>("Falling");
}

}  // namespace kd
