#include "spawning/CopyStock.h"

namespace kd {

CopyStock::CopyStock(World& world, const SceneObject& templ) : world_(world), template_(templ) {}

void CopyStock::MakeAhead(std::size_t count) {
    ahead_.reserve(ahead_.size() + count);
    for (std::size_t i = 0; i < count; ++i) {
        std::unique_ptr<SceneObject> copy = template_.CloneTree();
        copy->SetActive(false);  // before it joins the scene: it is never live until taken
        ahead_.emplace_back(&world_.Add(std::move(copy)));
    }
}

SceneObject& CopyStock::Take(Vec3 position, Quat rotation) {
    while (taken_ < ahead_.size()) {
        SceneObject* copy = ahead_[taken_++].Get();
        if (copy == nullptr) {
            continue;  // freed behind the stock's back: never handed out
        }
        copy->SetAsLastSibling();  // seen where a copy made now would be
        copy->SetLocalPosition(position);
        copy->SetLocalRotation(rotation);
        copy->SetActive(template_.ActiveSelf());
        return *copy;
    }
    return world_.Instantiate(template_, position, rotation);
}

}  // namespace kd
