#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/options.h"
#include "platform/sdl/window.h"
#include "state/game.h"

namespace kelmo {

// Plays the game in a window with these options, recording it with --record; returns the
// program's exit status.
int RunGame(const Options& o);

// The window's options for these options, its screenshots going to `dataDir`.
WindowOptions WindowOptionsFor(const Options& o, const std::filesystem::path& dataDir);

}  // namespace kelmo
