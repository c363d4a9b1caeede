#pragma once
#include "game/game.h"

namespace kelmo {

inline constexpr const char* kSavedGamesFile = "tolva.fil";
inline constexpr const char* kSavedGamesTemp = "tolva.tmp";

// Creates the saved-games file holding the single line "0" when it does not exist. False when
// it neither exists nor can be created.
bool EnsureSavedGamesFile(Game& g);

}  // namespace kelmo
