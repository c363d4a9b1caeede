#pragma once
#include <cstddef>
#include <string>

#include "state/game.h"

namespace kelmo {

inline constexpr const char* kSavedGamesFile = "tolva.fil";
inline constexpr const char* kSavedGamesTemp = "tolva.tmp";
inline constexpr std::size_t kDescriptionLength = 40;  // a typed description is cut to this

// Creates the saved-games file holding the single line "0" when it does not exist. False when
// it neither exists nor can be created.
bool EnsureSavedGamesFile(Game& g);
// Reads the descriptions into gameDescriptions 1..count; returns listedCount (0 to 10).
int ReadSavedGameList(Game& g);
// Description k as the lists show it: a damaged file's longer one is cut like a typed one.
std::string ListedDescription(const GameState& s, int k);
// Copies the 30 values of game k into the record of player p; lastTopTenScore of p = score.
// False, with the failure shown and nothing changed, when the file cannot be read or no
// longer holds the listedCount games it held when listed.
bool LoadSavedGame(Game& g, int k, int p, int listedCount);
// Rewrites the file without game k.
void DeleteSavedGame(Game& g, int k, int listedCount);

}  // namespace kelmo
