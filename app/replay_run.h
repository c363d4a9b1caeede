#pragma once
#include <string>

#include "app/options.h"
#include "state/game_state.h"

namespace kelmo {

// Plays the recording of --replay again, in the window or (--headless) without one; returns
// the program's exit status.
int RunReplay(const Options& o);

// The standing a headless replay prints at its end: a line for each player (level, score,
// lives).
std::string StandingText(const GameState& s);

}  // namespace kelmo
