/*
 * Owns the scene tree under a hidden root and handles how objects enter it, leave it and are
 * looked up. Trees come in through AddAll or Add, which CreateObject and Instantiate also use.
 * Destroy queues a handle, and FreeQueued retires and frees what is queued, at once when no frame
 * is running.
 */
#include "platform/World.h"

#include <string>

#include "platform/SceneTreeWalk.h"

namespace kd {

World::World()
    : root_(std::make_unique<SceneObject>("(scene)")),
      behaviours_(&Behaviour::orderSlot_, 1024),
      frameStepped_(&Behaviour::frameSlot_, 512),
      physicsStepped_(&Behaviour::physicsSlot_, 128),
      tweens_(random_) {
    root_->world_ = this;
    root_->sceneRoot_ = true;
    root_->live_ = true;
    pendingStart_.reserve(256);
    destroyQueue_.reserve(64);
}

World::~World() {
    // The scene goes first, while the systems, step orders and queues still exist.
    UnloadScene();
    systems_.clear();
}

// ---- objects ----------------------------------------------------------------------------

SceneObject& World::CreateObject(std::string name) {
    return Add(std::make_unique<SceneObject>(std::move(name)));
}

SceneObject& World::Add(std::unique_ptr<SceneObject> tree, SceneObject* parent) {
    return (parent != nullptr ? *parent : *root_).AddChild(std::move(tree));
}

void World::AddAll(std::vector<std::unique_ptr<SceneObject>> trees) {
    std::vector<SceneObject*> added;
    added.reserve(trees.size());
    // This loop only links and registers; going live waits for the second one. The reference
    // outlasts the move, which hands over the pointer and leaves the object in place.
    for (auto& tree : trees) {
        SceneObject& object = *tree;
        object.parent_ = root_.get();
        object.TouchPose();
        root_->children_.push_back(std::move(tree));
        SceneObject::TouchTree();
        Register(object);
        added.push_back(&object);
    }
    for (SceneObject* object : added) {
        object->PropagateLive(true);
    }
}

SceneObject& World::Instantiate(const SceneObject& original, Vec3 position, Quat rotation,
                                SceneObject* parent) {
    // The pose is set before Add, so the first steps already see it. Under an unturned, unscaled
    // parent at (10,0,0), world (12,0,0) becomes local (2,0,0).
    auto copy = original.CloneTree();
    if (parent != nullptr) {
        copy->SetLocalPosition(Vec3(glm::inverse(parent->WorldMatrix()) * Vec4(position, 1.0f)));
        copy->SetLocalRotation(glm::inverse(parent->Rotation()) * rotation);
    } else {
        copy->SetLocalPosition(position);
        copy->SetLocalRotation(rotation);
    }
    return Add(std::move(copy), parent);
}

// Ignores the hidden root, objects of another world and ones already queued.
void World::Destroy(SceneObject& object) {
    if (object.world_ != this || object.sceneRoot_ || object.destroyQueued_) {
        return;
    }
    object.destroyQueued_ = true;
    destroyQueue_.push_back(object.Handle());
    if (!inFrame_) {
        FreeQueued();
    }
}

// Goes by index and rereads the size, so handles appended meanwhile are reached even if the vector
// reallocates.
void World::FreeQueued() {
    // Handles, not pointers: an object freed with its parent reads as gone here.
    for (std::size_t i = 0; i < destroyQueue_.size(); ++i) {
        SceneObject* object = destroyQueue_[i].Get();
        if (object == nullptr || object->world_ != this) {
            continue;
        }
        Retire(*object);
        std::unique_ptr<SceneObject> owned;
        object->parent_->DetachChild(*object, owned);
    }
    destroyQueue_.clear();
}

std::size_t World::RootCount() const {
    return root_->ChildCount();
}

SceneObject& World::RootAt(std::size_t index) const {
    return root_->Child(index);
}

// The walk goes on after a match, and the null check keeps the first. Objects that are not live
// are found too.
SceneObject* World::Find(std::string_view name) const {
    SceneObject* found = nullptr;
    ForEachInTree(*root_, [&](SceneObject& object) {
        if (found == nullptr && !object.sceneRoot_ && object.Name() == name) {
            found = &object;
        }
    });
    return found;
}

// Appends to out without clearing it.
void World::FindWithTag(std::string_view tag, std::vector<SceneObject*>& out) const {
    ForEachInTree(*root_, [&](SceneObject& object) {
        if (object.IsLive() && object.CompareTag(tag)) {
            out.push_back(&object);
        }
    });
}

}  // namespace kd
