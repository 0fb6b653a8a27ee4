/*
 * Plays grow-and-shrink pulses on an object by starting scale tweens and waiting out the length of
 * each.
 */
#include "gamebase/Pop.h"

#include "platform/SceneObject.h"
#include "platform/Trace.h"
#include "platform/Tween.h"

namespace kd {

Routine Pop(TweenSystem& tweens, ObjectRef target, float size, int times) {
    if (TraceEvent e{"pop"}) {
        e.Field("widget", target ? std::string_view(target->Name()) : "").Field("times", times);
    }
    for (int pulse = 0; pulse < times; ++pulse) {
        // The handle is looked up again after each wait, since the object may go while the routine
        // is suspended.
        if (SceneObject* o = target.Get()) {
            tweens.ScaleTo(*o, Vec3{size}, 0.2f);
        }
        co_await Wait(0.2);
        if (SceneObject* o = target.Get()) {
            tweens.ScaleTo(*o, Vec3{1.0f}, 0.1f);
        }
        co_await Wait(0.1);
    }
}

}  // namespace kd
