#pragma once
// Scene objects: a name, a tag, an active flag, a transform in a tree, and components.
//
// An object is live when it is in a world's scene, its own active flag is set and every parent is
// live. Only live objects take steps, contacts and routines. Objects that are not in a world
// (templates) are never live; a copy of one is put into a world with World::Add.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/DownCast.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace kd {

class World;

class SceneObject {
public:
    /// A detached object (in no world), active, at the origin, with no components.
    explicit SceneObject(std::string name = {});
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    // ---- identity -------------------------------------------------------------------------

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) {
        tag_ = std::move(tag);
        TouchTree();
    }
    /// True when the object carries exactly this tag.
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    /// A handle that reads empty once this object is freed.
    ObjectRef Handle() const { return handle_; }
    /// The world whose scene holds this object; null for a detached object.
    World* GetWorld() const { return world_; }

    // ---- activity -------------------------------------------------------------------------

    /// The object's own active flag.
    bool ActiveSelf() const { return activeSelf_; }
    /// In a world, active, and every parent live.
    bool IsLive() const { return live_; }
    /// Sets the own flag. Runs activation or deactivation steps of the whole subtree at once
    /// when liveness changes.
    void SetActive(bool active);
    /// Counts the times this object stopped being live; lets tweens and events tell a new life
    /// from an old one.
    std::uint32_t LifeCount() const { return lifeCount_; }

    // ---- hierarchy ------------------------------------------------------------------------

    /// The parent; null at the top of the scene or of a detached tree.
    SceneObject* Parent() const { return PlacingParent(); }
    /// Grows whenever an object anywhere gains or loses a child, or a tag changes: what a search
    /// of the scenes' trees by tag found still holds while it stays the same.
    static std::uint64_t TreeStamp() { return treeClock_; }
    std::size_t ChildCount() const { return children_.size(); }
    /// Child `index` in order; undefined when out of range.
    SceneObject& Child(std::size_t index) const { return *children_[index]; }
    /// The first direct child with this name, or null.
    SceneObject* FindChild(std::string_view name) const;
    /// Follows a path of child names separated by '/', or null.
    SceneObject* FindPath(std::string_view path) const;
    /// Makes a new child at the end of the children, with identity local pose.
    SceneObject& CreateChild(std::string name);
    /// Attaches a detached tree as the last child, keeping its local pose.
    SceneObject& AddChild(std::unique_ptr<SceneObject> child);
    /// Moves this object under `parent` (null: the top of its scene), keeping the world pose
    /// when `keepWorldPose` is set. Both must be in the same world; undefined otherwise.
    void SetParent(SceneObject* parent, bool keepWorldPose = true);
    /// True when `ancestor` is this object or one of its parents.
    bool IsUnder(const SceneObject& ancestor) const;

    // ---- transform ------------------------------------------------------------------------

    Vec3 LocalPosition() const { return localPosition_; }
    Quat LocalRotation() const { return localRotation_; }
    Vec3 LocalScale() const { return localScale_; }
    Vec3 LocalEulerAngles() const { return kd::EulerAngles(localRotation_); }
    /// Non-finite values are ignored, so that a NaN never enters a transform.
    void SetLocalPosition(const Vec3& position);
    void SetLocalRotation(const Quat& rotation);
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(EulerRotation(degrees)); }
    void SetLocalScale(const Vec3& scale);

    /// Grows whenever the local pose is written or the object moves to another parent; a world
    /// pose can only have changed when the stamp of the object or of one of its parents has
    /// grown. One counter serves all objects (game thread only).
    std::uint64_t PoseStamp() const { return poseStamp_; }

    Vec3 Position() const;
    Quat Rotation() const;
    Vec3 EulerAngles() const { return kd::EulerAngles(Rotation()); }
    /// The world scale, assuming no shear (scales along the object's own axes).
    Vec3 LossyScale() const;
    /// Sets the world position under any parent.
    void SetPosition(Vec3 position);
    /// Sets the world rotation under any parent.
    void SetRotation(Quat rotation);
    void SetEulerAngles(Vec3 degrees) { SetRotation(EulerRotation(degrees)); }

    /// Local-to-world matrix.
    Mat4 WorldMatrix() const;
    /// The object's axes in world space (unit length).
    Vec3 Forward() const;
    Vec3 Right() const;
    Vec3 Up() const;
    /// Local point to world.
    Vec3 TransformPoint(Vec3 local) const;

    /// Turns the forward axis at `point` with `up` as up; keeps the rotation when the point is
    /// where the object stands or straight above or below it.
    void LookAt(Vec3 point, Vec3 up = kUp);

    // ---- components -----------------------------------------------------------------------

    /// Attaches a new T made from `args`. On a live object its creation and activation steps run
    /// at once.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *component;
        AddComponent(std::move(component));
        return added;
    }
    Component& AddComponent(std::unique_ptr<Component> component);
    /// The first component of type T (or derived from it), or null.
    template <class T>
    T* GetComponent() const {
        for (const auto& component : components_) {
            if (auto* found = DownCast<T>(component.get())) {
                return found;
            }
        }
        return nullptr;
    }
    /// Appends every component of type T to `out`.
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& component : components_) {
            if (auto* found = DownCast<T>(component.get())) {
                out.push_back(found);
            }
        }
    }
    /// The first T on this object or below it, depth first.
    template <class T>
    T* GetComponentInChildren() const {
        if (T* own = GetComponent<T>()) {
            return own;
        }
        for (const auto& child : children_) {
            if (T* found = child->GetComponentInChildren<T>()) {
                return found;
            }
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // ---- copies ---------------------------------------------------------------------------

    /// A detached deep copy of this tree: names, tags, flags, poses and every component's
    /// fields. References inside the tree point into the copy; those outside stay as they are.
    std::unique_ptr<SceneObject> CloneTree() const;

private:
    friend class World;
    void PropagateLive(bool parentLive);
    // The scene's hidden root is the identity; objects at the top of a scene skip it.
    SceneObject* PlacingParent() const {
        return parent_ != nullptr && !parent_->sceneRoot_ ? parent_ : nullptr;
    }
    void DetachChild(SceneObject& child, std::unique_ptr<SceneObject>& out);
    void TouchPose() { poseStamp_ = ++poseClock_; }
    static void TouchTree() { ++treeClock_; }

    std::string name_;
    std::string tag_;
    ObjectRef handle_;
    World* world_ = nullptr;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_ = IdentityRotation();
    Vec3 localScale_{1.0f};
    std::uint64_t poseStamp_ = 0;
    static inline std::uint64_t poseClock_ = 0;
    static inline std::uint64_t treeClock_ = 0;
    std::uint32_t lifeCount_ = 0;
    bool activeSelf_ = true;
    bool live_ = false;
    bool sceneRoot_ = false;
    bool destroyQueued_ = false;
};

/// Sets the own active flag of the object `object` refers to; does nothing when the reference
/// is unset or its object gone (optional scene links).
inline void SetActive(const ObjectRef& object, bool active) {
    if (SceneObject* o = object.Get()) {
        o->SetActive(active);
    }
}

}  // namespace kd
