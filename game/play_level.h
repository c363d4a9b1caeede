#pragma once
#include "game/play.h"
#include "game/stop.h"

namespace kelmo {

// The step loop of a normal level, from wherever the snake is, until the level ends.
void RunStepLoop(Game& g, LevelPlay& play);
// What happens when the pixel ahead is not black, up to the key the player answers with.
StopOutcome HandleStop(Game& g, LevelPlay& play);

}  // namespace kelmo
