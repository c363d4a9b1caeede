#pragma once
#include <string_view>

#include "state/game.h"

namespace kelmo {

// Tells the player in one line under everything else that a file could not be read or
// written, for a few seconds or until a key is pressed; the game goes on.
inline constexpr int kFailureRow = 30;
inline constexpr int kFailureSeconds = 3;
inline constexpr int kFailureColour = 12;
void ShowFileFailure(Game& g, std::string_view text);

}  // namespace kelmo
