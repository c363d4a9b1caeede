#pragma once
#include "state/game.h"

namespace kelmo {

// Sets up the current player's next level (and runs its challenge stage, where it has one).
void SetUpLevel(Game& g);

}  // namespace kelmo
