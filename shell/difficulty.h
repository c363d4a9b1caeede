#pragma once
#include "state/game.h"

namespace kelmo {

// The current player chooses a difficulty 1 to 9, which sets the four difficulty fields.
void SelectDifficulty(Game& g);

}  // namespace kelmo
