#pragma once
#include "game/bonus_box.h"
#include "game/stop.h"

namespace kelmo {

// What PlayLevel keeps for one level only, outside the game state.
struct LevelPlay {
  int stepDelay = 0;  // empty delay iterations before each step
  BonusBox bonusBox;
  int heartEarned = 0;
};

// Plays one level of the current player.
void PlayLevel(Game& g);
// The step loop of a normal level, from wherever the snake is, until the level ends.
void RunStepLoop(Game& g, LevelPlay& play);
// What happens when the pixel ahead is not black, up to the key the player answers with.
StopOutcome HandleStop(Game& g, LevelPlay& play);

}  // namespace kelmo
