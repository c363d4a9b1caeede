#pragma once
#include "state/game.h"

namespace kelmo {

// How the saved-games browser was left.
enum class BrowserOutcome {
  kLoaded,           // the highlighted game is now the current player's
  kBackToPlayerOne,  // the game-type menus start again from player 1
};

// The list of saved games for the current player: highlight, play or delete one, or return.
BrowserOutcome BrowseSavedGames(Game& g);

}  // namespace kelmo
