#include "shell/main_loop.h"

#include "game/level.h"
#include "shell/title_menus.h"
#include "store/saved_games.h"

namespace kelmo {

TurnOperations GameTurnOperations() { return {RunTitleMenus, SetUpLevel, PlayLevel}; }

bool StartUp(Game& g) {
  g.s.publisherName = "Brevantis";
  g.random.Randomize(g.clock.Now());
  return EnsureSavedGamesFile(g);
}

void RunMainLoop(Game& g, const TurnOperations& ops) {
  GameState& s = g.s;
  for (;;) {
    ops.runTitleMenus(g);
    for (;;) {
      const int players = s.playerCount;
      for (s.currentPlayer = 1; s.currentPlayer <= players; ++s.currentPlayer) {
        if (s.Player().lives == 0) continue;
        ops.setUpLevel(g);
        if (s.Player().lives > 0) ops.playLevel(g);
        if (s.players[1].lives + s.players[2].lives == 0) s.gameMode = kPracticeMode;
        if (s.gameMode == kPracticeMode) break;
      }
      if (s.gameMode == kPracticeMode) break;
    }
  }
}

}  // namespace kelmo
