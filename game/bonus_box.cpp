/*
 * Decides once per level whether a hidden box exists and where, then flips it between drawn and
 * blacked out on each toggle.
 */
#include "game/bonus_box.h"

#include <cmath>

namespace kelmo {

void PlaceBonusBox(Game& g, BonusBox& box) {
  // Resetting first leaves no box present on either early return, so ToggleBonusBox then does
  // nothing.
  box = BonusBox{};
  if (g.s.Player().level <= 32) return;
  if (!(g.random.Rnd() * 100 < 15)) return;
  const int size = g.s.boxSize;
  box.present = true;
  box.left = RandomBelow(g, 638 - size) + 2;
  box.top = RandomBelow(g, 393 - size) + 2;
  box.extraWidth = RandomBelow(g, size);
  box.extraHeight = RandomBelow(g, size);
}

void ToggleBonusBox(Game& g, BonusBox& box) {
  if (!box.present) return;
  box.shown = !box.shown;
  g.video.FillBox(box.left, box.top, box.left + box.extraWidth, box.top + box.extraHeight,
                  box.shown ? 2 : 0);
}

}  // namespace kelmo
