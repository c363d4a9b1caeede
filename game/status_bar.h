#pragma once
#include "state/game.h"

namespace kelmo {

// Rows 26 to 29 under the playfield: clock, player, standing, hearts and the command keys.
void DrawStatusBar(Game& g);

}  // namespace kelmo
