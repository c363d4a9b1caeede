/*
 * Zeroes the current player's slots from 2 up, then sets level and lives.
 */
#include "game/reset_player.h"

namespace kelmo {

void ResetPlayer(Game& g) {
  PlayerRecord& r = g.s.Player();
  for (int n = 2; n <= kPlayerSlots; ++n) r.SetSlot(n, 0);
  r.level = 1;
  r.lives = 10;
}

}  // namespace kelmo
