#pragma once
#include <functional>
#include <string>
#include <vector>

#include "state/game.h"

namespace kelmo {

// Start-up and the main loop until the program ends; returns its exit status. A failure it
// cannot go on after returns 1 with `failure` saying what. `started`, when given, runs once
// start-up has gone well, before the first screen; what it throws is such a failure.
int PlayToEnd(Game& g, std::string& failure, const std::function<void()>& started = {});

// The files a recording carries: the game's two data files.
std::vector<std::string> CarriedFiles();

}  // namespace kelmo
