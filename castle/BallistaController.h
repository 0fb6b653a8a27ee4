#pragma once
// The ballista: a heavy defender that shoots a bolt straight at where its target stands at the
// shot; the bolt is seen loaded from the first aim. One shot per 4 s at most.

#include "castle/SiegeEngineController.h"

namespace kd {

class BallistaController final : public SiegeEngineController {
    KD_COMPONENT(BallistaController)

public:
    BallistaController();
};

}  // namespace kd
