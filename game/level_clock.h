#pragma once
#include "state/game.h"

namespace kelmo {

// The clock check of a standing snake and of the stage loops: elapsed shown once a second;
// resultFlag 1 once the time limit is reached.
void CheckClock(Game& g);
// Until when CheckClock has nothing to do: just before the clock's next second, so that the
// second itself is still found by polling. A wait for a key that only checks the clock is
// idle until then.
double ClockIdleUntil(const Game& g);
// The once-a-second check of the moving snake; true when the time limit is reached.
bool StepLoopClockExpired(Game& g);
// After the clock was stopped (a pause, the heart options): the seconds counted before go on.
void ResumeClock(Game& g);

}  // namespace kelmo
