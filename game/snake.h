#pragma once
#include <optional>
#include <string>

#include "state/game.h"

namespace kelmo {

// An arrow key: the direction it asks for and its refusal flag.
struct Arrow {
  int stepX = 0;
  int stepY = 0;
  int GameState::*blocked = nullptr;
};
// The arrow a key names (the keypad centre key counts as Down); nothing for any other key.
std::optional<Arrow> ArrowOf(const std::string& key);

// The colour of the pixel the head would step onto next.
inline int PixelAhead(const Game& g) {
  return g.video.GetPixel(g.s.headX + g.s.stepX, g.s.headY + g.s.stepY);
}
// The head at (x, y) going (dx, dy), its start point in the tail ring's first slot, as at the
// start of a level.
void StartSnakeAt(GameState& s, int x, int y, int dx, int dy);
// One step: the pixel ahead drawn, the head moved onto it, the oldest tail pixel painted in
// `eraseColour` (black, but for a tail that is never erased).
void StepSnake(Game& g, int eraseColour = 0);
// Empties every slot of the tail ring; the next step stores its point in slot 1.
void ClearTailRing(Game& g);
// The steering of the stage loops: turns on an arrow towards a black pixel; resultFlag 1
// when the key was refused or is not an arrow.
void Steer(Game& g);
// As Steer with the arrows reversed: Down (and the keypad centre key) asks for up, Up for
// down, Right for left and Left for right.
void SteerReversed(Game& g);
// The four refusal flags back to 0.
void ClearBlocked(GameState& s);

}  // namespace kelmo
