/*
 * Takes objects and components through joining the world, going live, going out of use and being
 * destroyed, and passes application events to live behaviours. Registering fills the lists that
 * the frame steps walk; going live runs OnCreate once, then OnActivate, and queues a behaviour's
 * first-frame step in pendingStart_. These calls may switch the object off again, so its live
 * state is tested anew after them.
 */
#include "platform/World.h"

#include <algorithm>

#include "platform/Behaviour.h"
#include "platform/SceneTreeWalk.h"

namespace kd {

// ---- joining and leaving the scene ------------------------------------------------------

void World::Register(SceneObject& object) {
    ForEachInTree(object, [this](SceneObject& o) {
        o.world_ = this;
        for (const auto& component : o.components_) {
            component->OnJoinWorld();
            if (component->IsBehaviour()) {
                JoinStepOrders(static_cast<Behaviour&>(*component));
            }
        }
    });
}

void World::JoinStepOrders(Behaviour& behaviour) {
    behaviours_.Add(behaviour);
    // A behaviour with neither flag is kept in behaviours_ alone, so the step loops never visit
    // it.
    const unsigned own = behaviour.OwnSteps();
    if ((own & kOwnFrameStep) != 0) {
        frameStepped_.Add(behaviour);
    }
    if ((own & kOwnPhysicsStep) != 0) {
        physicsStepped_.Add(behaviour);
    }
}

void World::RegisterComponent(Component& component) {
    component.OnJoinWorld();
    if (component.IsBehaviour()) {
        JoinStepOrders(static_cast<Behaviour&>(component));
    }
    SceneObject& object = component.Object();
    // On an object that is not live the component only joins; OnBecameLive creates it later.
    if (object.IsLive()) {
        // Set before the call, so that OnBecameLive does not create it again if OnCreate switches
        // the object off and on.
        component.created_ = true;
        component.OnCreate();
        if (object.IsLive()) {
            component.OnActivate();
        }
        if (component.IsBehaviour() && object.IsLive()) {
            auto& behaviour = static_cast<Behaviour&>(component);
            behaviour.pendingStart_ = true;
            pendingStart_.push_back(&behaviour);
        }
    }
}

void World::Unregister(SceneObject& object) {
    ForEachInTree(object, [this](SceneObject& o) {
        for (const auto& component : o.components_) {
            if (!component->IsBehaviour()) {
                continue;
            }
            auto& behaviour = static_cast<Behaviour&>(*component);
            behaviours_.Remove(behaviour);
            frameStepped_.Remove(behaviour);
            physicsStepped_.Remove(behaviour);
            if (behaviour.pendingStart_) {
                // Nulled, not erased: RunFirstFrameSteps may be walking this list by index, and
                // erasing would make it skip an entry.
                std::replace(pendingStart_.begin(), pendingStart_.end(), &behaviour,
                             static_cast<Behaviour*>(nullptr));
                behaviour.pendingStart_ = false;
            }
        }
        o.world_ = nullptr;
        o.live_ = false;
    });
}

void World::OnBecameLive(SceneObject& object) {
    for (std::size_t i = 0; i < object.components_.size() && object.live_; ++i) {
        Component& component = *object.components_[i];
        if (!component.created_) {
            component.created_ = true;
            component.OnCreate();
            if (!object.live_) {
                break;
            }
        }
        component.OnActivate();
        if (component.IsBehaviour()) {
            auto& behaviour = static_cast<Behaviour&>(component);
            // An object switched off and on before its first frame keeps its one slot, and a
            // started behaviour is not queued again.
            if (!behaviour.started_ && !behaviour.pendingStart_ && object.live_) {
                behaviour.pendingStart_ = true;
                pendingStart_.push_back(&behaviour);
            }
        }
    }
}

void World::OnStoppedBeingLive(SceneObject& object) {
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& component = *object.components_[i];
        if (component.IsBehaviour()) {
            static_cast<Behaviour&>(component).StopAllRoutines();
        }
        // OnBecameLive may have stopped before creating every component, and those not created get
        // no OnDeactivate.
        if (component.created_) {
            component.OnDeactivate();
        }
    }
}

void World::Retire(SceneObject& object) {
    object.destroyQueued_ = true;
    // Live state goes first and Unregister last, because it clears world_; during OnDestroy the
    // objects still belong to the world. Freeing them is left to the caller.
    object.PropagateLive(false);
    ForEachInTree(object, [](SceneObject& o) {
        for (const auto& component : o.components_) {
            component->OnDestroy();
        }
    });
    Unregister(object);
}

// ---- the application's steps ----------------------------------------------------------

void World::Quit() {
    ForEachLiveBehaviour(&Behaviour::OnQuit);
}

void World::ApplicationPause() {
    ForEachLiveBehaviour(&Behaviour::OnApplicationPause);
}

void World::ApplicationBackground() {
    ApplicationPause();
    ForEachLiveBehaviour(&Behaviour::OnApplicationBackground);
}

void World::ForEachLiveBehaviour(void (Behaviour::*step)()) {
    const std::size_t count = behaviours_.Size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* behaviour = behaviours_.At(i);
        // started_ is not tested, so a behaviour can get these calls before its first-frame step.
        if (behaviour != nullptr && behaviour->Object().IsLive()) {
            (behaviour->*step)();
        }
    }
}

}  // namespace kd
