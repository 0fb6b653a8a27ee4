/*
 * Supplies clones of one template, drawing on those cloned beforehand while any remain and having
 * the world instantiate one otherwise.
 */
#include "spawning/CopyStock.h"

#include <utility>

namespace kd {

CopyStock::CopyStock(World& world, const SceneObject& templ) : world_(world), template_(templ) {}

void CopyStock::MakeAhead(std::size_t count) {
    ahead_.reserve(ahead_.size() + count);
    for (std::size_t i = 0; i < count; ++i) {
        ahead_.push_back(template_.CloneTree());
    }
}

SceneObject& CopyStock::Take(Vec3 position, Quat rotation) {
    if (ahead_.empty()) {
        return world_.Instantiate(template_, position, rotation);
    }
    std::unique_ptr<SceneObject> copy = std::move(ahead_.back());
    ahead_.pop_back();
    // The pose is set before Add, so the copy joins the world already in place.
    copy->SetLocalPosition(position);
    copy->SetLocalRotation(rotation);
    return world_.Add(std::move(copy));
}

}  // namespace kd
