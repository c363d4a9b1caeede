// The levels themselves are not built yet: until they are, a turn shows the level banner and
// ends the game, so that the menus and the turn cycle can be walked in the real program.
#include "game/level.h"

namespace kelmo {

void SetUpLevel(Game&) {}

void PlayLevel(Game& g) {
  Video& v = g.video;
  v.ClearScreen();
  v.SetTextColour(14);
  v.Locate(12, 36);
  v.PrintText("LEVEL", false);
  v.PrintNumber(g.s.Player().level, true);
  v.Locate(14, 24);
  v.PrintText("The levels are still being built.", true);
  v.Locate(16, 29);
  v.PrintText("Press any key...", true);
  FlushKeys(g);
  WaitKey(g);
  g.s.gameMode = kPracticeMode;
}

}  // namespace kelmo
