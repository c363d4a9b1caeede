#pragma once
#include "game/play.h"

namespace kelmo {

// Whether this level hides a bonusBox, and where; nothing is drawn yet.
void PlaceBonusBox(Game& g, BonusBox& box);
// At every stop: drawn when hidden, blacked out when shown.
void ToggleBonusBox(Game& g, BonusBox& box);
// The stage of seven numbers; afterwards level and score are raised and the screen is clear.
void PlayBonusStage(Game& g);

}  // namespace kelmo
