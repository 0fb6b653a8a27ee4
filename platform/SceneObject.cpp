/*
 * Keeps a tree in which each parent owns its children and components. Only local poses are stored;
 * world poses are worked out on demand by climbing the parents, and the world setters convert back
 * to local values. Activity runs downwards: a changed flag or a new parent starts PropagateLive,
 * which tells the world when an object's state flips. Copying builds a whole detached tree first
 * and then redirects its inner references.
 */
#include "platform/SceneObject.h"

#include <glm/gtc/matrix_inverse.hpp>
#include <utility>

#include "platform/World.h"

namespace kd {

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {
    handle_ = SlotTable::Register(this);
}

// Children are destroyed first, then the components, and the handle is released last, so this
// object's handle has not yet been given up while they go.
SceneObject::~SceneObject() {
    if (!children_.empty()) {
        TouchTree();
    }
    children_.clear();
    components_.clear();
    SlotTable::Release(handle_);
}

// ---- activity ---------------------------------------------------------------------------

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    activeSelf_ = active;
    // A parentless object passes false here, which would switch off a parentless scene root and
    // everything below it, so the root is left out. A detached object only records the flag.
    if (world_ != nullptr && !sceneRoot_) {
        PropagateLive(parent_ != nullptr && parent_->live_);
    }
}

// An object whose state does not change ends the walk: switching on a child under an inactive
// parent gives false, equal to live_, so nothing below it is visited. The new state and life count
// are stored before the world is told, so code run by that call already reads them.
void SceneObject::PropagateLive(bool parentLive) {
    const bool shouldLive = parentLive && activeSelf_ && world_ != nullptr && !destroyQueued_;
    if (shouldLive == live_) {
        return;
    }
    live_ = shouldLive;
    if (shouldLive) {
        world_->OnBecameLive(*this);
    } else {
        ++lifeCount_;
        world_->OnStoppedBeingLive(*this);
    }
    // A step above may have changed this object's state again; children follow what it is now.
    for (std::size_t i = 0; i < children_.size(); ++i) {
        // Indexing and rereading the size stays within bounds when a call adds or removes
        // children, where an iterator could be left dangling.
        children_[i]->PropagateLive(live_);
    }
}

// ---- hierarchy --------------------------------------------------------------------------

SceneObject* SceneObject::FindChild(std::string_view name) const {
    for (const auto& child : children_) {
        if (child->name_ == name) {
            return child.get();
        }
    }
    return nullptr;
}

SceneObject* SceneObject::FindPath(std::string_view path) const {
    // For "a/b" the first pass finds child "a" and leaves "b"; the second finds no slash, takes
    // "b" whole and empties the path. An empty path returns this object.
    const SceneObject* current = this;
    while (!path.empty() && current != nullptr) {
        const std::size_t slash = path.find('/');
        current = current->FindChild(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(current);
}

SceneObject& SceneObject::CreateChild(std::string name) {
    return AddChild(std::make_unique<SceneObject>(std::move(name)));
}

SceneObject& SceneObject::AddChild(std::unique_ptr<SceneObject> child) {
    SceneObject& added = *child;
    added.parent_ = this;
    added.TouchPose();
    children_.push_back(std::move(child));
    TouchTree();
    if (world_ != nullptr) {
        world_->Register(added);
        added.PropagateLive(live_);
    }
    return added;
}

void SceneObject::DetachChild(SceneObject& child, std::unique_ptr<SceneObject>& out) {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() == &child) {
            // Ownership moves to out before the erase, which would otherwise destroy the child.
            // world_ and live_ are left alone, so SetParent can move an object within its world
            // without registering it again.
            out = std::move(*it);
            children_.erase(it);
            TouchTree();
            out->parent_ = nullptr;
            out->TouchPose();
            return;
        }
    }
}

bool SceneObject::IsUnder(const SceneObject& ancestor) const {
    for (const SceneObject* p = this; p != nullptr; p = p->parent_) {
        if (p == &ancestor) {
            return true;
        }
    }
    return false;
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPose) {
    SceneObject* newParent = parent;
    if (newParent == nullptr && world_ != nullptr) {
        newParent = &world_->SceneRoot();
    }
    // An object without a parent has no owning pointer to take over, and a new parent below this
    // object would close a loop cut off from the scene; both leave the tree unchanged.
    if (parent_ == nullptr || newParent == parent_ || newParent == nullptr ||
        newParent->IsUnder(*this) || newParent->world_ != world_) {
        return;
    }
    const Vec3 position = Position();
    const Quat rotation = Rotation();
    std::unique_ptr<SceneObject> self;
    parent_->DetachChild(*this, self);
    parent_ = newParent;
    TouchPose();
    newParent->children_.push_back(std::move(self));
    // Only position and rotation are restored. The local scale stays, so a world scale of 1
    // becomes 2 on moving from an unscaled parent to one scaled by 2.
    if (keepWorldPose) {
        SetPosition(position);
        SetRotation(rotation);
    }
    if (world_ != nullptr) {
        PropagateLive(newParent->live_);
    }
}

// ---- transform --------------------------------------------------------------------------

void SceneObject::SetLocalPosition(const Vec3& position) {
    if (IsFinite(position)) {
        localPosition_ = position;
        TouchPose();
    }
}

void SceneObject::SetLocalRotation(const Quat& rotation) {
    // A zero quaternion cannot be scaled to unit length, so the old rotation stays.
    if (IsFinite(rotation) && glm::dot(rotation, rotation) > 0.0f) {
        localRotation_ = glm::normalize(rotation);
        TouchPose();
    }
}

void SceneObject::SetLocalScale(const Vec3& scale) {
    if (IsFinite(scale)) {
        localScale_ = scale;
        TouchPose();
    }
}

Mat4 SceneObject::WorldMatrix() const {
    const Mat4 local = ComposeTransform(localPosition_, localRotation_, localScale_);
    const SceneObject* parent = PlacingParent();
    return parent != nullptr ? parent->WorldMatrix() * local : local;
}

Vec3 SceneObject::Position() const {
    const SceneObject* parent = PlacingParent();
    return parent != nullptr ? Vec3(parent->WorldMatrix() * Vec4(localPosition_, 1.0f))
                             : localPosition_;
}

Quat SceneObject::Rotation() const {
    const SceneObject* parent = PlacingParent();
    return parent != nullptr ? glm::normalize(parent->Rotation() * localRotation_) : localRotation_;
}

Vec3 SceneObject::LossyScale() const {
    const SceneObject* parent = PlacingParent();
    return parent != nullptr ? parent->LossyScale() * localScale_ : localScale_;
}

// Undoes the parent's matrix: under an unrotated, unscaled parent at x = 10, a world x of 12 is
// stored as local 2. A parent flattened by a zero scale has no inverse, and SetLocalPosition drops
// the non-finite result.
void SceneObject::SetPosition(Vec3 position) {
    const SceneObject* parent = PlacingParent();
    SetLocalPosition(parent != nullptr
                         ? Vec3(glm::inverse(parent->WorldMatrix()) * Vec4(position, 1.0f))
                         : position);
}

void SceneObject::SetRotation(Quat rotation) {
    const SceneObject* parent = PlacingParent();
    SetLocalRotation(parent != nullptr ? glm::inverse(parent->Rotation()) * rotation : rotation);
}

Vec3 SceneObject::Forward() const {
    return Rotation() * kForward;
}
Vec3 SceneObject::Right() const {
    return Rotation() * kRight;
}
Vec3 SceneObject::Up() const {
    return Rotation() * kUp;
}

Vec3 SceneObject::TransformPoint(Vec3 local) const {
    return Vec3(WorldMatrix() * Vec4(local, 1.0f));
}

void SceneObject::LookAt(Vec3 point, Vec3 up) {
    SetRotation(LookRotation(point - Position(), up, Rotation()));
}

// ---- components -------------------------------------------------------------------------

Component& SceneObject::AddComponent(std::unique_ptr<Component> component) {
    Component& added = *component;
    added.object_ = this;
    components_.push_back(std::move(component));
    // The owner and the list are set first because registration can run the component's steps,
    // which may look at both.
    if (world_ != nullptr) {
        world_->RegisterComponent(added);
    }
    return added;
}

// ---- copies -----------------------------------------------------------------------------

namespace {

using ObjectPairs = std::vector<std::pair<const SceneObject*, SceneObject*>>;

// Adds components in source order, which the remapping needs to match them by index. The raw
// pointers in pairs stay valid while the owning pointers are handed upwards, because the objects
// themselves do not move.
std::unique_ptr<SceneObject> CopyTree(const SceneObject& source, ObjectPairs& pairs) {
    auto copy = std::make_unique<SceneObject>(source.Name());
    copy->SetTag(source.Tag());
    copy->SetActive(source.ActiveSelf());
    copy->SetLocalPosition(source.LocalPosition());
    copy->SetLocalRotation(source.LocalRotation());
    copy->SetLocalScale(source.LocalScale());
    pairs.emplace_back(&source, copy.get());
    for (const auto& component : source.Components()) {
        copy->AddComponent(component->Clone());
    }
    for (std::size_t i = 0; i < source.ChildCount(); ++i) {
        copy->AddChild(CopyTree(source.Child(i), pairs));
    }
    return copy;
}

// Points references that name something inside the original tree at the same thing in the copy.
class RemapVisitor final : public UniformFieldVisitor<RemapVisitor> {
public:
    explicit RemapVisitor(const ObjectPairs& pairs) : pairs_(pairs) {}

private:
    friend class UniformFieldVisitor<RemapVisitor>;

    template <class Value>
    void Field(std::string_view, Value&) {}  // plain values copy as they are

    void Field(std::string_view, ObjectRef& value) {
        if (SceneObject* copy = CopyOf(value.Get())) {
            value = ObjectRef(copy);
        }
    }

    // The copied component has another address, so it is found by position: index 2 in the
    // original means index 2 in the copy. A reference to an object outside the tree, or to none,
    // is left as it is.
    void Field(std::string_view, ComponentRefField& value) {
        const SceneObject* original = value.object->Get();
        SceneObject* copy = CopyOf(original);
        if (copy == nullptr) {
            return;
        }
        const auto& components = original->Components();
        for (std::size_t i = 0; i < components.size(); ++i) {
            if (components[i].get() == *value.component) {
                *value.object = ObjectRef(copy);
                *value.component = copy->Components()[i].get();
                return;
            }
        }
    }

    void Field(std::string_view, ListField& list) {
        for (std::size_t i = 0; i < list.Size(); ++i) {
            list.VisitElement(i, *this);
        }
    }

    SceneObject* CopyOf(const SceneObject* original) const {
        if (original == nullptr) {
            return nullptr;
        }
        for (const auto& [from, to] : pairs_) {
            if (from == original) {
                return to;
            }
        }
        return nullptr;
    }
    const ObjectPairs& pairs_;
};

}  // namespace

std::unique_ptr<SceneObject> SceneObject::CloneTree() const {
    ObjectPairs pairs;
    auto copy = CopyTree(*this, pairs);
    RemapVisitor remap(pairs);
    // Waits until the whole tree is copied, since a reference may point to an object that comes
    // later in the walk.
    for (const auto& [from, to] : pairs) {
        for (const auto& component : to->Components()) {
            component->VisitFields(remap);
        }
    }
    return copy;
}

}  // namespace kd
