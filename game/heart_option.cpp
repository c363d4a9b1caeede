/*
 * Lets the player trade a heart for two lives, or for one life and the secret passageway, on the
 * status rows while the level stands still. The caller ends the level when the answer is true;
 * otherwise the rows are redrawn and the clock goes on from where it stopped.
 */
#include "game/heart_option.h"
#include "state/key_letter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "game/level_clock.h"
#include "game/playfield.h"
#include "game/secret_passageway.h"
#include "game/snake.h"
#include "game/stage_run.h"
#include "game/status_bar.h"
#include "state/waiting.h"

namespace kelmo {

namespace {

void ClearStatusRows(Video& v) {
  for (int row = 26; row <= 29; ++row) v.PrintAt(row, 1, std::string(79, ' '), false);
}

// One heart spent; the marks follow the hearts left.
void SpendHeart(GameState& s, int lives) {
  PlayerRecord& p = s.Player();
  p.lives += lives;
  --p.hearts;
  ++p.heartsUsed;
  const auto left = static_cast<std::size_t>(std::max(p.hearts, 0));
  // The marks only ever shrink here: with 16 hearts and 14 marks, spending one leaves 15 hearts
  // and still 14 marks.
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
  PrintKeyLetters(v, {{26, 27, "1"}, {27, 27, "2"}}, false);
  const std::string key = WaitKey(g);  // the level clock does not run here
  if (key == "2") {
    SpendHeart(g.s, 1);
    EnterSecretPassageway(g);
    return true;
  }
  // Keys other than 1 and 2 cost nothing and lead back to play.
  if (key == "1") SpendHeart(g.s, 2);
  ClearStatusRows(v);
  DrawStatusBar(g);
  ResumeClock(g);
  return false;
}

}  // namespace kelmo
