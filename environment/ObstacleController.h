#pragma once
// A water or dirt patch that comes and goes on the field. The controller turns about world up to
// one of its headings at every appearance, which carries the patch (a child placed off the
// pivot) to another place; the patch pops in, stays 10 s, vanishes for 20 s, and so on for as
// long as the level runs. What a patch does to the hero is the hero's (tag "Water").

#include <vector>

#include "platform/Behaviour.h"

namespace kd {

class ObstacleController final : public Behaviour {
    KD_COMPONENT(ObstacleController)

public:
    /// The kind of patch, for the scene's sake; the game does not branch on it.
    enum class ObstacleType : int { Dirt = 0, Water = 1 };

    /// Starts the cycle: `_delay` seconds after the first frame the patch appears for the first
    /// time. Runs once; a controller deactivated and reactivated does not start it again.
    void OnFirstFrame() override;

    void VisitFields(FieldVisitor& v) override;
    /// `angles` has at least one heading, `_obs` is set and `obstacleType` is one of the kinds.

    /// The headings about world up, in degrees, that the controller may take.
    std::vector<float> angles;
    /// The heading of the current appearance.
    float _currentAngles = 0.0f;
    /// The patch that is shown and hidden.
    ObjectRef _obs;
    /// Seconds of scaled time before the first appearance.
    float _delay = 0.0f;
    /// Water or dirt, as the scene names it.
    ObstacleType obstacleType = ObstacleType::Dirt;

private:
    Routine StartObstacleLoop();
    Routine ObstacleLoop();
    // Steps 1 to 4 of an appearance: the new headings, the patch shown and swelling.
    void Appear(SceneObject& patch);
    // Step 6: the patch shrunk to nothing, unturned and hidden.
    static void Vanish(SceneObject& patch);
};

}  // namespace kd
