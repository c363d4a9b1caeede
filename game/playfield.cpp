/*
 * Paints a level onto the screen, where later shapes cover earlier ones, so the order of painting
 * matters. DrawPlayfield lays the objects, clears the start area out of them and ends with the
 * frame, the window and the snake's start. The drawers take their count, and all but the crosses
 * their colour and size, from the game state, so those must be set first. PlaceAtRandomSpot reads
 * pixels back from the picture to find a free one.
 */
#include "game/playfield.h"

#include <algorithm>
#include <cmath>

#include "game/playfield_colours.h"
#include "game/snake.h"
#include "platform/pace.h"

namespace kelmo {

namespace {

// Counts of the formulas grow with the level, which has no ceiling in play (a saved game is
// loaded at 9999 at most, then won on), so they are kept within what a drawing can hold.
int Count(long long n) { return static_cast<int>(std::clamp<long long>(n, 0, 100000)); }

}  // namespace

void DrawPlayfield(Game& g) {
  GameState& s = g.s;
  const long long level = s.Player().level;
  const auto draw = [&g](long long count, int colour, void (*drawer)(Game&)) {
    g.s.boxCount = Count(count);
    g.s.boxColour = colour;
    drawer(g);
  };
  // Level 1 gets 299 red boxes and level 300 none; from level 301 on the negative count is clamped
  // to 0.
  draw(300 - level, 1, DrawRandomBoxes);
  if (level > 2) draw((level - 1) / 2, 10, DrawRandomBoxes);
  if (level > 4) {
    // One blue box at level 5, two at level 8, four from level 14 on.
    const long long blue = std::min<long long>((level - 2) / 3, 4);
    s.blueHitsLeft = Count(blue);
    draw(blue, 9, DrawRandomBoxes);
  }
  if (level > 14) draw((level - 12) / 3, 8, DrawRandomBoxes);
  if (level > 21) draw((level - 19) / 3, 5, DrawRandomBoxes);
  if (level > 23) draw((level - 19) / 3, 3, DrawCrosses);
  if (level > 27) draw((level - 23) / 5, 6, DrawDiscs);
  // Must follow the objects, which may have covered the place where the snake starts.
  g.video.FillBox(280, 368, 360, 394, 0);
  DrawFrameAndWindow(g);
}

void DrawRandomBoxes(Game& g) {
  const GameState& s = g.s;
  for (int i = 1; i <= s.boxCount; ++i) {
    // Locals fix the order of the random draws, as C++ leaves the evaluation order of arguments
    // open. With boxSize 20, x is at most 619 and w at most 19, so column 638 is the last one
    // reached.
    const int x = RandomBelow(g, 638 - s.boxSize) + 2;
    const int y = RandomBelow(g, 393 - s.boxSize) + 2;
    const int w = RandomBelow(g, s.boxSize);
    const int h = RandomBelow(g, s.boxSize);
    g.video.FillBox(x, y, x + w, y + h, s.boxColour);
  }
}

void DrawCrosses(Game& g) {
  using D = Direction;
  for (int i = 1; i <= g.s.boxCount; ++i) {
    const int x = RandomBelow(g, 618) + 2;
    const int y = RandomBelow(g, 373) + 2;
    g.video.SetPixel(x, y, 0);
    g.video.DrawPath(
        {PathMove::Blind(D::kRight, 6), PathMove::Colour(3), PathMove::Draw(D::kRight, 3),
         PathMove::Draw(D::kDown, 6), PathMove::Draw(D::kRight, 6), PathMove::Draw(D::kDown, 3),
         PathMove::Draw(D::kLeft, 6), PathMove::Draw(D::kDown, 6), PathMove::Draw(D::kLeft, 3),
         PathMove::Draw(D::kUp, 6), PathMove::Draw(D::kLeft, 6), PathMove::Draw(D::kUp, 3),
         PathMove::Draw(D::kRight, 6), PathMove::Draw(D::kUp, 6)});
    // The outline spans (x, y) to (x + 15, y + 15); the seed lies in its upper arm, between the
    // edges at x + 6 and x + 9.
    g.video.FloodFill(x + 8, y + 5, 3);
  }
}

void DrawDiscs(Game& g) {
  const GameState& s = g.s;
  for (int i = 1; i <= s.boxCount; ++i) {
    const int x = RandomBelow(g, 617 - s.boxSize) + 10;
    const int y = RandomBelow(g, 372 - s.boxSize) + 10;
    g.video.DrawCircle(x, y, s.boxSize / 3.0, s.boxColour);
    g.video.FloodFill(x, y, s.boxColour);
  }
}

void DrawFrameAndWindow(Game& g) {
  GameState& s = g.s;
  Video& v = g.video;
  const long long level = s.Player().level;
  v.DrawBox(1, 1, 639, 395, 12);
  v.DrawBox(2, 2, 638, 394, 0);
  v.DrawBox(3, 3, 637, 393, 0);
  // The marks, one a side, each stop a snake running along the outer corridor ring.
  const int leftY = RandomBelow(g, 394);
  v.SetPixel(2, leftY, 12);
  const int rightY = RandomBelow(g, 394);
  v.SetPixel(638, rightY, 12);
  const int topX = RandomBelow(g, 639);
  v.SetPixel(topX, 2, 12);
  const int bottomX = RandomBelow(g, 639);
  v.SetPixel(bottomX, 394, 12);
  // The window narrows with the level: columns 276 to 364 at level 1, 295 to 345 from level 20 on.
  s.windowLeft = static_cast<int>(std::min<long long>(level + 275, 295));
  s.windowRight = static_cast<int>(std::max<long long>(365 - level, 345));
  v.SetPaletteEntry(2, kWhite);
  v.DrawLine(s.windowLeft, 1, s.windowRight, 1, 2);
  // Reopens the corridor under the window after the marks are set, wiping out a top mark that fell
  // there.
  v.DrawLine(s.windowLeft, 2, s.windowRight, 2, 0);
  v.FillBox(286, 370, 354, 373, 1);
  StartSnakeAt(s, 320, 394, 0, -1);
}

void PlaceAtRandomSpot(Game& g) {
  GameState& s = g.s;
  do {
    s.headX = RandomBelow(g, 630) + 4;
    s.headY = RandomBelow(g, 380) + 4;
    // A try costs time like any other work, so that a crowded picture cannot freeze the game.
    g.clock.Spend(pace::kClockRead);
  } while (g.video.GetPixel(s.headX, s.headY) != kFree);
  // Whatever misses the first three ranges goes left, 24.5 as well as 80; the pixel ahead is not
  // tested.
  const double d = g.random.Rnd() * 100;
  if (d <= 24) {
    s.stepX = 0;
    s.stepY = 1;
  } else if (d >= 25 && d <= 49) {
    s.stepX = 0;
    s.stepY = -1;
  } else if (d >= 50 && d <= 74) {
    s.stepX = 1;
    s.stepY = 0;
  } else {
    s.stepX = -1;
    s.stepY = 0;
  }
}

}  // namespace kelmo
