/*
 * Swaps one scene for another: RequestSceneLoad only notes an index, which EndFrame hands to
 * LoadScene after the frame's steps, and LoadScene empties the tree before the new scene is built.
 */
#include "platform/World.h"

#include <string>

#include "platform/Log.h"
#include "platform/Trace.h"

namespace kd {

void World::UnloadScene() {
    // Deactivation steps in scene order; then everything goes at once (one by one from the
    // front would shift the list for every object).
    for (std::size_t i = 0; i < root_->ChildCount(); ++i) {
        Retire(root_->Child(i));
    }
    root_->children_.clear();
    SceneObject::TouchTree();
    tweens_.Clear();
    for (const auto& system : systems_) {
        system->OnSceneUnloaded(*this);
    }
}

void World::LoadScene(int index) {
    // Checked before unloading, so a bad index leaves the current scene running.
    if (sceneSource_ == nullptr || index < 0 || index >= sceneSource_->SceneCount()) {
        LogLine("keepdash: no scene " + std::to_string(index) + " to load");
        return;
    }
    UnloadScene();
    pointer_.ForgetPress();
    // Time left over from the old scene must not bring on a physics step in the new one.
    physicsAccumulator_ = 0.0;
    activeScene_ = index;
    TraceEvent("sceneLoad").Field("index", index).Field("name", sceneSource_->SceneName(index));
    sceneSource_->BuildScene(*this, index);
}

void World::RequestSceneLoad(int index) {
    requestedScene_ = index;
}

void World::RequestSceneLoad(std::string_view name) {
    if (sceneSource_ != nullptr) {
        for (int i = 0; i < sceneSource_->SceneCount(); ++i) {
            if (sceneSource_->SceneName(i) == name) {
                requestedScene_ = i;
                return;
            }
        }
    }
    // An earlier request stays in force.
    LogLine("keepdash: no scene named \"" + std::string(name) + "\" to load");
}

}  // namespace kd
