#pragma once
#include "state/game.h"

namespace kelmo {

// The new-game reset of the current player's record.
void ResetPlayer(Game& g);

}  // namespace kelmo
