#pragma once
#include "state/game.h"

namespace kelmo {

// The save dialogue for the current player, answering the key the caller left queued;
// resultFlag 2 when the player declined.
void SaveGame(Game& g);

}  // namespace kelmo
