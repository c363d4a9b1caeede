#pragma once
#include "state/game.h"

namespace kelmo {

// The clock check of a standing snake and of the stage loops: elapsed shown once a second;
// resultFlag 1 once the time limit is reached.
void CheckClock(Game& g);
// The once-a-second check of the moving snake; true when the time limit is reached.
bool StepLoopClockExpired(Game& g);
// After the clock was stopped (a pause, the heart options): the seconds counted before go on.
void ResumeClock(Game& g);

}  // namespace kelmo
