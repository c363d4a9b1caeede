// The stage itself comes with the next step of the game; until then the player collects no
// number and goes on one level up, as after a stage without a bonus.
#include "game/bonus_box.h"

namespace kelmo {

void PlayBonusStage(Game& g) {
  g.s.bonus = 0;
  ++g.s.Player().level;
  g.video.ClearScreen();
  g.video.RestorePalette();
}

}  // namespace kelmo
