/*
 * Runs a button's operations by name and reports its coming and going. OnActivate and OnDeactivate
 * trace the change and mark UiSystem's list stale, so that its next layout gathers the parts anew.
 * UiSystem calls Click on release; Click does not look at `interactable` itself, so a direct call
 * runs the operations regardless.
 */
#include "platform/ui/Button.h"

#include "platform/ui/UiSystem.h"

#include <string>

#include "platform/Log.h"
#include "platform/Operations.h"
#include "platform/SceneObject.h"
#include "platform/Trace.h"
#include "platform/World.h"
#include "platform/data/BoundsCheck.h"

namespace kd {

void Button::CheckBounds(BoundsCheck& check) const {
    for (std::size_t i = 0; i < onClick.size(); ++i) {
        check.Expect(Operations::Contains(onClick[i]), "onClick/" + std::to_string(i),
                     "names '" + onClick[i] + "', which is not an operation");
    }
}

void Button::OnActivate() {
    TraceEvent("widget").Field("name", Object().Name()).Field("shown", true);
    UiSystem::PartChanged(*this);
}

void Button::OnDeactivate() {
    TraceEvent("widget").Field("name", Object().Name()).Field("shown", false);
    UiSystem::PartChanged(*this);
}

int Button::Click() {
    int ran = 0;
    for (std::size_t i = 0; i < onClick.size(); ++i) {
        const std::string& operation = onClick[i];
        SceneObject* target = i < targets.size() ? targets[i].Get() : nullptr;
        World* world = GetWorld();
        // The world is searched only when there is no target: with two operations and one live
        // target, the second is looked up there. A target that cannot run its operation gets no
        // such second try.
        const bool done = target != nullptr  ? Operations::Invoke(operation, *target)
                          : world != nullptr ? Operations::InvokeFirstInWorld(operation, *world)
                                             : false;
        if (done) {
            ++ran;
        } else {
            LogLine("keepdash: button \"" + Object().Name() + "\" found nothing to run \"" +
                    operation + "\" on");
        }
    }
    return ran;
}

}  // namespace kd
