#pragma once
// The cannon: a heavy defender whose ball leaves along the barrel as it points at the shot, that
// is, toward where the target stood at the first aim, 2 s before. One shot per 6 s at most.

#include "castle/SiegeEngineController.h"

namespace kd {

class CannonController final : public SiegeEngineController {
    KD_COMPONENT(CannonController)

public:
    CannonController();
};

}  // namespace kd
