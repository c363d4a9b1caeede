#include "game/bonus_stage.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/playfield.h"
#include "game/playfield_colours.h"
#include "game/snake.h"
#include "game/stage_run.h"
#include "state/waiting.h"

namespace kelmo {

void PlayBonusStage(Game& g) {
  GameState& s = g.s;
  PlayerRecord& p = s.Player();
  Video& v = g.video;
  v.ClearScreen();
  ClearTailRing(g);
  s.bonus = 0;
  s.boxCount = 281;
  s.boxColour = 1;
  DrawRandomBoxes(g);
  DrawStartArea(v);
  // The seven numbers, in colours 3 to 9, each on a row of its own.
  std::array<int, 10> bonusRow{};
  std::array<int, 10> bonusValue{};
  for (int n = 3; n <= 9; ++n) {
    const int value = static_cast<int>(std::floor(g.random.Rnd() * p.difficulty * 2000)) + 100;
    const int column = RandomBelow(g, 69) + 3;
    int row = 0;
    do {
      row = RandomBelow(g, 21) + 2;
    } while (std::find(bonusRow.begin(), bonusRow.end(), row) != bonusRow.end());
    bonusRow[n] = row;
    bonusValue[n] = value;
    PrintStageNumber(v, n, row, column, value);
  }
  DrawClosedFrame(g);
  v.SetTextColour(14);
  s.timeToBeat = 30;
  s.bonus = 0;
  PrintStageStatus(g, true);
  FlushKeys(g);  // the key that ended the win's message is not a steering key
  s.startTime = std::floor(g.clock.Now());

  // The window ends it too, for no bonus.
  const StageEnd end = RunStage(g, [](int colour) { return colour >= kWindow && colour <= 11; });
  if (end.colour) {
    const int n = *end.colour;
    s.bonus = n >= 3 && n <= 9 ? bonusValue[n] : 0;
    v.Locate(27, 70);
    v.PrintNumber(s.bonus, true);
  } else {
    s.bonus = 0;
    v.PrintAt(28, 27, " No Bonus!!", false);
    ClearBlocked(s);
  }
  FlushKeys(g);
  g.clock.Sleep(4);
  ++p.level;
  AddBonusToScore(g);
  v.ClearScreen();
  v.RestorePalette();
}

}  // namespace kelmo
