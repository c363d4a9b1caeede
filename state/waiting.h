#pragma once
#include <string>

#include "state/game.h"

namespace kelmo {

// The three ways of waiting for the player.
// Empties the key queue.
void FlushKeys(Game& g);
// Polls until a key comes and returns it.
std::string WaitKey(Game& g);
// As WaitKey, through lastKey: emptied, then filled by the polling.
void WaitLastKey(Game& g);

}  // namespace kelmo
