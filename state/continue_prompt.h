#pragma once
#include "state/game.h"

namespace kelmo {

// The animated "Spacebar - Continue" line on row 29; returns once a key has been taken.
void ContinuePrompt(Game& g);

}  // namespace kelmo
