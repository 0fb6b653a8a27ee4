#pragma once
// Copies of one template made ahead, at a level's start, and handed out once each: a copy that
// is never given back (a dropped reward) costs no allocation when it comes onto the field.
//
// A copy made ahead is stored inactive and has never been live, so its creation and activation
// steps, its physics and its first frame all come when it is taken, as for a copy made then.

#include <cstddef>
#include <vector>

#include "platform/World.h"

namespace kd {

class CopyStock {
public:
    /// An empty stock of copies of `templ`, which must outlive the stock.
    CopyStock(World& world, const SceneObject& templ);

    /// Makes `count` more copies ahead, inactive.
    void MakeAhead(std::size_t count);
    /// The template the stock copies.
    const SceneObject& Template() const { return template_; }
    /// The next copy made ahead, placed at `position` and `rotation` and then made as active as
    /// the template; a new copy, as World::Instantiate makes it, once the stock has run out.
    SceneObject& Take(Vec3 position, Quat rotation);
    /// Copies made ahead and not taken yet.
    std::size_t Left() const { return ahead_.size() - taken_; }

private:
    World& world_;
    const SceneObject& template_;
    std::vector<ObjectRef> ahead_;
    std::size_t taken_ = 0;
};

}  // namespace kd
