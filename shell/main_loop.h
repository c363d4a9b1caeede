#pragma once
#include "state/game.h"

namespace kelmo {

// The operations a turn cycle is made of; the game passes its own, the tests may pass others.
struct TurnOperations {
  void (*runTitleMenus)(Game&);
  void (*setUpLevel)(Game&);
  void (*playLevel)(Game&);
};

// The game's own turn operations.
TurnOperations GameTurnOperations();

// Start-up: the publisher's name, the random seed and the saved-games file. False when the
// saved-games file can neither be opened nor created.
bool StartUp(Game& g);

// The title screen and the turns of the players, for the rest of the run.
[[noreturn]] void RunMainLoop(Game& g, const TurnOperations& ops);

}  // namespace kelmo
