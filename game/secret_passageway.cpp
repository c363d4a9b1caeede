/*
 * Runs a stage in which the level number the snake reaches becomes the player's level. Each
 * number's colour is also its index in passageLevel, so the pixel that stops the snake tells which
 * level was picked. A lost run leaves the level as it was.
 */
#include "game/secret_passageway.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/playfield.h"
#include "game/snake.h"
#include "game/stage_run.h"

namespace kelmo {

void EnterSecretPassageway(Game& g) {
  GameState& s = g.s;
  Video& v = g.video;
  const int level = s.Player().level;
  v.ClearScreen();
  ClearTailRing(g);
  s.boxCount = 281;
  s.boxColour = 1;
  DrawRandomBoxes(g);
  DrawStartArea(v);
  // One level number for each colour 3 to 11, all different.
  std::array<int, 12> passageLevel{};
  for (int c = 3; c <= 11; ++c) {
    int n = 0;
    do {
      // Level 10 gives 4 to 28; level 1 gives 1 to 19, still enough for nine different numbers.
      n = std::max(RandomBelow(g, 25) + (level - 6), 1);
    } while (std::find(passageLevel.begin(), passageLevel.end(), n) != passageLevel.end());
    passageLevel[c] = n;
    const int column = RandomBelow(g, 74) + 3;
    const int row = RandomBelow(g, 21) + 2;
    PrintStageNumber(v, c, row, column, n);
  }
  DrawClosedFrame(g);
  v.SetTextColour(14);
  s.timeToBeat = 30;
  PrintStageStatus(g, false);
  s.startTime = std::floor(g.clock.Now());

  const StageEnd end = RunStage(g, [&](int colour) { return colour >= 3 && colour <= 11; });
  if (end.colour) {
    s.Player().level = passageLevel.at(*end.colour);
    v.ClearScreen();
    v.RestorePalette();
    return;
  }
  v.PrintAt(28, 27, "You lose!!", false);
  // A trapped snake leaves all four refusal flags set.
  ClearBlocked(s);
  g.clock.Sleep(2);
  v.ClearScreen();
  v.RestorePalette();
}

}  // namespace kelmo
