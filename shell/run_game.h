#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/sdl_window.h"
#include "shell/options.h"
#include "state/game.h"

namespace kelmo {

// Plays the game in a window with these options, recording it with --record; returns the
// program's exit status.
int RunGame(const Options& o);

// The window's options for these options, its screenshots going to `dataDir`.
WindowOptions WindowOptionsFor(const Options& o, const std::filesystem::path& dataDir);

// Start-up and the main loop until the program ends; returns its exit status. A failure it
// cannot go on after returns 1 with `failure` saying what. `started`, when given, runs once
// start-up has gone well, before the first screen; what it throws is such a failure.
int PlayToEnd(Game& g, std::string& failure, const std::function<void()>& started = {});

// The files a recording carries: the game's two data files.
std::vector<std::string> CarriedFiles();

}  // namespace kelmo
