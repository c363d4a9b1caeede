/*
 * Translates between slot numbers 1 to 30 and the named fields of a player record, so that loops
 * can walk a whole record by number. Reading and writing go through two separate switches that
 * must pair each number with the same field; a mismatch would put values in the wrong fields when
 * a game is saved and loaded.
 */
#include "state/game_state.h"

#include <cmath>
#include <stdexcept>

namespace kelmo {

namespace {
// Floors towards minus infinity, so -0.5 gives -1. The result must fit an int, as the cast is
// undefined beyond that.
int Whole(double v) { return static_cast<int>(std::floor(v)); }
}  // namespace

double PlayerRecord::Slot(int n) const {
  switch (n) {
    case 1: return level;
    case 2: return wins;
    case 3: return losses;
    case 4: return lives;
    case 5: return heldTime;
    case 6: return score;
    case 7: return hearts;
    case 8: return heartsUsed;
    case 25: return difficulty;
    case 26: return scoreFactor;
    case 27: return streakTime;
    case 28: return timeCap;
    case 29: return winStreak;
    case 30: return reserved30;
    default: break;
  }
  // Slot 12, for example, is challengeDone[3].
  if (n >= 9 && n <= 16) return challengeDone[n - 9];
  if (n >= 17 && n <= 24) return reserved17[n - 17];
  throw std::out_of_range("PlayerRecord slot");
}

void PlayerRecord::SetSlot(int n, double v) {
  switch (n) {
    case 1: level = Whole(v); return;
    case 2: wins = Whole(v); return;
    case 3: losses = Whole(v); return;
    case 4: lives = Whole(v); return;
    case 5: heldTime = Whole(v); return;
    case 6: score = Whole(v); return;
    case 7: hearts = Whole(v); return;
    case 8: heartsUsed = Whole(v); return;
    case 25: difficulty = Whole(v); return;
    case 26: scoreFactor = v; return;
    case 27: streakTime = Whole(v); return;
    case 28: timeCap = Whole(v); return;
    case 29: winStreak = Whole(v); return;
    case 30: reserved30 = v; return;
    default: break;
  }
  if (n >= 9 && n <= 16) {
    challengeDone[n - 9] = Whole(v);
    return;
  }
  if (n >= 17 && n <= 24) {
    reserved17[n - 17] = v;
    return;
  }
  throw std::out_of_range("PlayerRecord slot");
}

}  // namespace kelmo
