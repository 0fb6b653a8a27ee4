#pragma once
// Copies of one template made ahead, at a level's start, and handed out once each: a copy that
// is never given back (a dropped reward), or one that a pool grows by, costs no tree allocation
// when it comes onto the field.
//
// A copy made ahead stays out of the world until it is taken: it then joins the scene just as a
// copy made at that moment would (last among the scene's objects and in the step orders, its
// creation, activation, physics and first frame all then), and costs nothing while it waits.

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/World.h"

namespace kd {

class CopyStock {
public:
    /// An empty stock of copies of `templ`, which must outlive the stock.
    CopyStock(World& world, const SceneObject& templ);
    /// An empty stock of the same template: the copies made ahead are never shared, and an
    /// owner copied from its template makes its own.
    CopyStock(const CopyStock& other) : world_(other.world_), template_(other.template_) {}
    CopyStock& operator=(const CopyStock&) = delete;

    /// Makes `count` more copies ahead, kept out of the world.
    void MakeAhead(std::size_t count);
    /// The template the stock copies.
    const SceneObject& Template() const { return template_; }
    /// A copy of the template at `position` and `rotation`, added to the world as
    /// World::Instantiate adds one: one made ahead while any is left, else a new one.
    SceneObject& Take(Vec3 position, Quat rotation);
    /// Copies made ahead and not taken yet.
    std::size_t Left() const { return ahead_.size(); }

private:
    World& world_;
    const SceneObject& template_;
    std::vector<std::unique_ptr<SceneObject>> ahead_;
};

}  // namespace kd
