#pragma once
#include "state/game.h"

namespace kelmo {

// The passageway of level numbers; may change the level.
void EnterSecretPassageway(Game& g);

}  // namespace kelmo
