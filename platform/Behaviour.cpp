/*
 * Ties routines to the behaviour that owns them by passing each start and stop to the world's
 * scheduler. The running count lets stops skip the world when nothing runs.
 */
#include "platform/Behaviour.h"

#include "platform/World.h"

namespace kd {

Behaviour::~Behaviour() {
    if (routines_.count > 0 && GetWorld() != nullptr) {
        GetWorld()->Routines().StopAll(*this);
    }
}

RoutineId Behaviour::StartRoutine(Routine routine) {
    World* world = GetWorld();
    // The world is tested first, as an unattached behaviour has no object to ask.
    if (world == nullptr || !Object().IsLive()) {
        return 0;  // the routine is destroyed unrun with `routine`
    }
    return world->Routines().Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineId id) {
    if (routines_.count > 0) {
        GetWorld()->Routines().Stop(*this, id);
    }
}

void Behaviour::StopAllRoutines() {
    if (routines_.count > 0) {
        GetWorld()->Routines().StopAll(*this);
    }
}

int Behaviour::RunningRoutineCount() const {
    return routines_.count;
}

}  // namespace kd
