/*
 * Prints the bar at fixed text cells from the game state and the current player's record, changing
 * neither.
 */
#include "game/status_bar.h"
#include "state/key_letter.h"

namespace kelmo {

void DrawStatusBar(Game& g) {
  const GameState& s = g.s;
  const PlayerRecord& p = s.Player();
  Video& v = g.video;
  auto labelled = [&v](int row, int column, const char* label, double value) {
    v.PrintAt(row, column, label, false);
    v.PrintNumber(value, true);
  };
  labelled(26, 1, "Time to beat:", s.timeToBeat);
  v.PrintAt(27, 1, "Elapsed Time:");
  labelled(28, 1, "Player:", s.currentPlayer);
  labelled(26, 63, "Level:", p.level);
  v.PrintAt(27, 63, "Score:", false);
  v.PrintNumber(p.score, false);
  v.PrintText(" ", true);
  labelled(26, 48, "Wins:  ", p.wins);
  labelled(27, 48, "Losses:", p.losses);
  labelled(28, 48, "Life:  ", p.lives);
  // The gaps are for the key letters, printed separately below: the text starts at column 54, so
  // "ound" begins at 61, right after the S at 60.
  v.PrintAt(29, 54, "ause,  ound,  oncede,  uit", false);
  if (p.hearts > 0) v.PrintAt(29, 47, "eart,", false);
  v.SetTextColour(12);
  v.PrintAt(28, 63, s.heartMarks);
  PrintKeyLetters(v, {{29, 53, "P"}, {29, 60, "S"}, {29, 67, "C"}, {29, 76, "Q"}}, false);
  if (p.hearts > 0) PrintKeyLetters(v, {{29, 46, "H"}}, false);
}

}  // namespace kelmo
