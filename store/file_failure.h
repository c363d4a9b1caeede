#pragma once
#include <string_view>

#include "game/game.h"

namespace kelmo {

// Tells the player in one line under everything else that a file could not be read or
// written; the game goes on. The line stays until the screen is next cleared.
inline constexpr int kFailureRow = 30;
inline constexpr int kFailureColour = 12;
void ShowFileFailure(Game& g, std::string_view text);

}  // namespace kelmo
