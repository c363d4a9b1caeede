#pragma once
#include "state/game.h"

namespace kelmo {

// The hidden white box of the higher levels; kept for one level.
struct BonusBox {
  bool present = false;
  bool shown = false;
  int left = 0;
  int top = 0;
  int extraWidth = 0;
  int extraHeight = 0;
};

// Whether this level hides a bonusBox, and where; nothing is drawn yet.
void PlaceBonusBox(Game& g, BonusBox& box);
// At every stop: drawn when hidden, blacked out when shown.
void ToggleBonusBox(Game& g, BonusBox& box);

}  // namespace kelmo
