#pragma once
// The boot scene's one behaviour: it hands over to the main scene.

#include "platform/Behaviour.h"

namespace kd {

class SceneLoadManager final : public Behaviour {
    KD_COMPONENT(SceneLoadManager)

public:
    /// Asks for "Main Scene" by name; it replaces the boot scene at the end of the frame.
    void OnFirstFrame() override;
};

}  // namespace kd
