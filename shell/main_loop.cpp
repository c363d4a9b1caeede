#include "shell/main_loop.h"

#include "game/level_setup.h"
#include "game/play_level.h"
#include "platform/pace.h"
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
      // Every cycle costs modelled time, so the window is heard from whatever the turns do.
      g.clock.Spend(pace::kStepPass);
      const int players = s.playerCount;
      bool turnTaken = false;
      for (s.currentPlayer = 1; s.currentPlayer <= players; ++s.currentPlayer) {
        // A saved game from a damaged file may hold any number of lives: below 1 is out.
        if (s.Player().lives > 0) {
          ops.setUpLevel(g);
          turnTaken = true;
          if (s.Player().lives > 0) ops.playLevel(g);
        }
        if (s.players[1].lives <= 0 && s.players[2].lives <= 0) s.gameMode = kPracticeMode;
        if (s.gameMode == kPracticeMode) break;
      }
      // A cycle without a turn would only repeat itself.
      if (!turnTaken) s.gameMode = kPracticeMode;
      if (s.gameMode == kPracticeMode) break;
    }
  }
}

}  // namespace kelmo
