/*
 * Moves and steers the snake through the game state: the head, its step and a ring of tail points
 * in slots 1 to tailLength. StepSnake does not test the pixel it enters; that is left to the
 * caller's look ahead or to Steer, which turns only towards black. Refused turns gather in the
 * blocked flags until ClearBlocked resets them.
 */
#include "game/snake.h"

#include <algorithm>

#include "game/playfield_colours.h"
#include "game/sound_requests.h"
#include "platform/music.h"

namespace kelmo {

std::optional<Arrow> ArrowOf(const std::string& key) {
  if (key == keys::kUp) return Arrow{0, -1, &GameState::blockedUp};
  if (key == keys::kDown || key == keys::kCentre) return Arrow{0, 1, &GameState::blockedDown};
  if (key == keys::kLeft) return Arrow{-1, 0, &GameState::blockedLeft};
  if (key == keys::kRight) return Arrow{1, 0, &GameState::blockedRight};
  return std::nullopt;
}

void StepSnake(Game& g, int eraseColour) {
  GameState& s = g.s;
  g.video.SetPixel(s.headX + s.stepX, s.headY + s.stepY, 14);
  s.headX += s.stepX;
  s.headY += s.stepY;
  // With tailLength 5, slot 5 is followed by slot 1, and the slot after the newest holds the
  // oldest point. That point is erased in the same step, so a full ring shows four pixels.
  if (++s.tailNewIndex > s.tailLength) s.tailNewIndex = 1;
  s.tailOldIndex = s.tailNewIndex + 1;
  if (s.tailOldIndex > s.tailLength) s.tailOldIndex = 1;
  s.tailX[s.tailNewIndex] = s.headX;
  s.tailY[s.tailNewIndex] = s.headY;
  // An empty slot paints pixel (0, 0), outside the frame.
  g.video.SetPixel(s.tailX[s.tailOldIndex], s.tailY[s.tailOldIndex], eraseColour);
}

// Writes slot 1 only; points left in the other slots are still erased by later steps unless
// ClearTailRing ran before.
void StartSnakeAt(GameState& s, int x, int y, int dx, int dy) {
  s.headX = x;
  s.headY = y;
  s.stepX = dx;
  s.stepY = dy;
  s.tailX[1] = x;
  s.tailY[1] = y;
  s.tailNewIndex = 1;
  s.tailOldIndex = 0;
}

void ClearTailRing(Game& g) {
  GameState& s = g.s;
  const int length = std::min(s.tailLength, kTailCapacity);
  for (int i = 1; i <= length; ++i) {
    s.tailX[i] = 0;
    s.tailY[i] = 0;
  }
  // The increment in StepSnake then exceeds tailLength and wraps to slot 1.
  s.tailNewIndex = s.tailLength + 1;
}

namespace {

// Turns towards a black pixel, or refuses with the tone and the direction's flag; any other key
// is refused without either.
void SteerBy(Game& g, const std::optional<Arrow>& arrow) {
  GameState& s = g.s;
  s.resultFlag = kNoResult;
  if (!arrow) {
    s.resultFlag = kRefusedOrTimeUp;
    return;
  }
  if (g.video.GetPixel(s.headX + arrow->stepX, s.headY + arrow->stepY) == kFree) {
    s.stepX = arrow->stepX;
    s.stepY = arrow->stepY;
    return;
  }
  ToneIfOn(g, sounds::kRefusedTurn.frequency, sounds::kRefusedTurn.ticks);
  s.*(arrow->blocked) = 1;
  s.resultFlag = kRefusedOrTimeUp;
}

}  // namespace

void Steer(Game& g) { SteerBy(g, ArrowOf(g.s.lastKey)); }

// A refusal sets the flag of the direction asked for, not of the key: a refused Up sets
// blockedDown.
void SteerReversed(Game& g) {
  const std::string& key = g.s.lastKey;
  std::optional<Arrow> arrow;
  if (key == keys::kDown || key == keys::kCentre) arrow = ArrowOf(keys::kUp);
  if (key == keys::kUp) arrow = ArrowOf(keys::kDown);
  if (key == keys::kRight) arrow = ArrowOf(keys::kLeft);
  if (key == keys::kLeft) arrow = ArrowOf(keys::kRight);
  SteerBy(g, arrow);
}

void ClearBlocked(GameState& s) {
  s.blockedUp = 0;
  s.blockedDown = 0;
  s.blockedLeft = 0;
  s.blockedRight = 0;
}

}  // namespace kelmo
