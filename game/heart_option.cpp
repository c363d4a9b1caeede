/*
 * Spends one of the player's hearts on extra lives, or on one life and a stage where reaching a
 * coloured number sets the level. HeartOption reads a single key and charges the heart first. It
 * then either repairs the screen and resumes the clock or hands over to EnterSecretPassageway, and
 * its result tells the caller whether the level goes on.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "game/hearts.h"
#include "game/level_clock.h"
#include "game/playfield.h"
#include "game/snake.h"
#include "game/stage_run.h"
#include "game/status_bar.h"

namespace kelmo {

namespace {

void ClearStatusRows(Video& v) {
  for (int row = 26; row <= 29; ++row) v.PrintAt(row, 1, std::string(79, ' '), false);
}

// One heart spent; the marks follow the hearts left.
void SpendHeart(GameState& s, int lives) {
  PlayerRecord& p = s.Player();
  p.lives += lives;
  // The two counts move in opposite directions, so their sum, which CheckNewHeart weighs against
  // the score, stays the same.
  --p.hearts;
  ++p.heartsUsed;
  const auto left = static_cast<std::size_t>(std::max(p.hearts, 0));
  // Hearts may outnumber the marks: 16 hearts with 14 marks leave 15 hearts, and all 14 marks
  // stay.
  s.heartMarks.resize(std::min(s.heartMarks.size(), left));
}

}  // namespace

bool HeartOption(Game& g) {
  Video& v = g.video;
  ClearStatusRows(v);
  v.SetTextColour(14);
  v.PrintAt(26, 5, "Select Heart Option:    - Increase Life by 2");
  v.PrintAt(27, 5, "                        - Enter Secret Passageway to Other Levels");
  v.PrintAt(28, 5, "                          and Increase Life by 1");
  v.SetTextColour(12);
  v.PrintAt(26, 27, "1", false);
  v.PrintAt(27, 27, "2", false);
  v.SetTextColour(14);
  const std::string key = WaitKey(g);  // the level clock does not run here
  if (key == "2") {
    SpendHeart(g.s, 1);
    EnterSecretPassageway(g);
    return true;
  }
  // A key other than 1 or 2 costs nothing and goes back to the level.
  if (key == "1") SpendHeart(g.s, 2);
  ClearStatusRows(v);
  DrawStatusBar(g);
  ResumeClock(g);
  return false;
}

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
      // At level 1 a draw of 3 gives -2, raised to 1; a second 1 is drawn again. Unfilled slots
      // hold 0, which n never equals.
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
  ClearBlocked(s);
  g.clock.Sleep(2);
  v.ClearScreen();
  v.RestorePalette();
}

}  // namespace kelmo
