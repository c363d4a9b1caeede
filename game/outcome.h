#include "game/play_level.h"
#pragma once

namespace kelmo {

// The snake reached colour 2: the window, or the bonusBox below it.
void WinLevel(Game& g, LevelPlay& play);
// Time out, trapped, a grey box or conceded.
void LoseLevel(Game& g);
// The standing of both players before a turn of a two-player game; waits for a key.
void GameStatus(Game& g);

}  // namespace kelmo
