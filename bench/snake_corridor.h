#pragma once
// The snake's speed benchmark of the window and of the page: the game's own step loop runs a
// drawn serpentine corridor, turned at each row's end by queued arrow keys and ended by Q.
#include <functional>

#include "state/game.h"

namespace kelmo::bench {

struct CorridorRun {
  int stepDelay = 0;
  long steps = 0;
  double wall = 0;       // seconds
  double model = 0;      // modelled seconds
  double cpu = 0;        // seconds of processor, where the caller can tell
  double predicted = 0;  // pixels a second by the pace constants
};

// The player and the screen set up for corridor runs.
void SetUpCorridors(Game& g);

// Runs the corridor at `stepDelay` for about `seconds`, timed by `wall` and `cpu` (seconds);
// false when the snake did not end where it should.
bool RunCorridor(Game& g, int stepDelay, double seconds, const std::function<double()>& wall,
                 const std::function<double()>& cpu, CorridorRun& run);

// The step delays run: the fastest, and two slower.
inline constexpr int kCorridorDelays[] = {1, 24, 47};

}  // namespace kelmo::bench
