#pragma once
#include "state/game.h"

namespace kelmo {

// The stage of seven numbers; afterwards level and score are raised and the screen is clear.
void PlayBonusStage(Game& g);

}  // namespace kelmo
