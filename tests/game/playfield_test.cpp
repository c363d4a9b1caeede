#include "game/playfield.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <utility>
#include <vector>

#include "game/play_level.h"
#include "platform/palette.h"
#include "tests/support/harness.h"

namespace kelmo {
namespace {

using test::Harness;

constexpr double kSeed = 20240601.5;

int Draw(Random& r, int n) { return static_cast<int>(std::floor(r.Rnd() * n)); }

struct LevelCase {
  const char* what;
  int level, boxSize;
  int red, green, blue, grey, purple, crosses, discs;
  int windowLeft, windowRight;
  int blueHitsLeft;  // 77 (the value before) where no blue box is drawn
};

class Playfield : public ::testing::TestWithParam<LevelCase> {};
void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.what; }

void Prepare(Harness& h, const LevelCase& c, double seed) {
  GameState& s = h.g.s;
  s.currentPlayer = 1;
  s.playerCount = 1;
  s.Player().level = c.level;
  s.boxSize = c.boxSize;
  s.blueHitsLeft = 77;
  s.headX = s.headY = 50;
  s.stepX = 1;
  s.stepY = 0;
  s.tailX.fill(9);
  s.tailY.fill(9);
  s.tailNewIndex = 30;
  s.tailOldIndex = 31;
  h.platform.random.Randomize(seed);
  // Left over from before: only what the playfield clears is free.
  h.platform.video.FillBox(0, 0, 639, 479, 7);
}

// The four frame marks, as the last draws of the playfield put them.
struct Marks {
  int leftY, rightY, topX, bottomX;
};

// The level as the table of objects describes it, drawn kind by kind with the single drawers
// from the same random sequence.
Marks DrawByTable(Harness& h, const LevelCase& c) {
  GameState& s = h.g.s;
  const std::pair<int, int> boxes[] = {
      {c.red, 1}, {c.green, 10}, {c.blue, 9}, {c.grey, 8}, {c.purple, 5}};
  for (const auto& [count, colour] : boxes) {
    s.boxCount = count;
    s.boxColour = colour;
    DrawRandomBoxes(h.g);
  }
  s.boxCount = c.crosses;
  DrawCrosses(h.g);
  s.boxCount = c.discs;
  s.boxColour = 6;
  DrawDiscs(h.g);
  h.platform.video.FillBox(280, 368, 360, 394, 0);
  Random ahead = h.platform.random;
  Marks m{};
  m.leftY = Draw(ahead, 394);
  m.rightY = Draw(ahead, 394);
  m.topX = Draw(ahead, 639);
  m.bottomX = Draw(ahead, 639);
  DrawFrameAndWindow(h.g);
  return m;
}

TEST_P(Playfield, HoldsTheLevelsObjectsFrameWindowAndStart) {
  const LevelCase& c = GetParam();
  Harness h;
  Prepare(h, c, kSeed);
  DrawPlayfield(h.g);
  Harness table;
  Prepare(table, c, kSeed);
  const Marks m = DrawByTable(table, c);
  // Any count off by one, or a kind out of order, shifts every later draw.
  const std::vector<std::uint8_t> got = h.Pixels(), want = table.Pixels();
  EXPECT_EQ(std::mismatch(got.begin(), got.end(), want.begin()).first - got.begin(),
            static_cast<long>(got.size()))
      << "first differing pixel";
  EXPECT_EQ(h.platform.random.Rnd(), table.platform.random.Rnd()) << "as many draws";

  const GameState& s = h.g.s;
  const Video& v = h.platform.video;
  EXPECT_EQ(s.blueHitsLeft, c.blueHitsLeft);
  EXPECT_EQ(s.windowLeft, c.windowLeft);
  EXPECT_EQ(s.windowRight, c.windowRight);
  for (int x = c.windowLeft; x <= c.windowRight; ++x) {
    ASSERT_EQ(v.GetPixel(x, 1), 2) << x;
    ASSERT_EQ(v.GetPixel(x, 2), 0) << x;
  }
  EXPECT_EQ(v.GetPixel(c.windowLeft - 1, 1), 12);
  EXPECT_EQ(v.GetPixel(c.windowRight + 1, 1), 12);
  EXPECT_EQ(v.CurrentPalette()[2], (Rgb{63, 63, 63}));

  // The frame, then the two corridor rings inside it, free but for the marks.
  const auto onRect = [](int x, int y, int x1, int y1, int x2, int y2) {
    return ((x == x1 || x == x2) && y >= y1 && y <= y2) ||
           ((y == y1 || y == y2) && x >= x1 && x <= x2);
  };
  const auto isMark = [&](int x, int y) {
    const bool underWindow = x >= c.windowLeft && x <= c.windowRight;
    return (x == 2 && y == m.leftY) || (x == 638 && y == m.rightY) ||
           (y == 2 && x == m.topX && !underWindow) || (y == 394 && x == m.bottomX);
  };
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      int expected = -1;
      if (onRect(x, y, 1, 1, 639, 395)) {
        expected = y == 1 && x >= c.windowLeft && x <= c.windowRight ? 2 : 12;
      } else if (onRect(x, y, 2, 2, 638, 394) || onRect(x, y, 3, 3, 637, 393)) {
        expected = isMark(x, y) ? 12 : 0;
      } else if (x >= 280 && x <= 360 && y >= 368 && y <= 394) {
        expected = x >= 286 && x <= 354 && y >= 370 && y <= 373 ? 1 : 0;  // the start bar
      }
      if (expected >= 0) {
        ASSERT_EQ(v.GetPixel(x, y), expected) << x << "," << y;
      }
    }
  }

  EXPECT_EQ(s.headX, 320);
  EXPECT_EQ(s.headY, 394);
  EXPECT_EQ(s.stepX, 0);
  EXPECT_EQ(s.stepY, -1);
  EXPECT_EQ(s.tailX[1], 320);
  EXPECT_EQ(s.tailY[1], 394);
  EXPECT_EQ(s.tailNewIndex, 1);
  EXPECT_EQ(s.tailOldIndex, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, Playfield,
    ::testing::Values(
        //        level box red green blue grey purple crosses discs window     blueHits
        LevelCase{"red only", 1, 27, 299, 0, 0, 0, 0, 0, 0, 276, 364, 77},
        LevelCase{"no green yet", 2, 26, 298, 0, 0, 0, 0, 0, 0, 277, 363, 77},
        LevelCase{"first green", 3, 25, 297, 1, 0, 0, 0, 0, 0, 278, 362, 77},
        LevelCase{"one green, no blue yet", 4, 24, 296, 1, 0, 0, 0, 0, 0, 279, 361, 77},
        LevelCase{"first blue", 5, 23, 295, 2, 1, 0, 0, 0, 0, 280, 360, 1},
        LevelCase{"four blue", 14, 16, 286, 6, 4, 0, 0, 0, 0, 289, 351, 4},
        LevelCase{"first grey", 15, 16, 285, 7, 4, 1, 0, 0, 0, 290, 350, 4},
        LevelCase{"narrowest window", 20, 16, 280, 9, 4, 2, 0, 0, 0, 295, 345, 4},
        LevelCase{"no purple yet", 21, 16, 279, 10, 4, 3, 0, 0, 0, 295, 345, 4},
        // The crosses' count is 1 at levels 22 and 23, but they start only at 24.
        LevelCase{"first purple, no cross", 22, 16, 278, 10, 4, 3, 1, 0, 0, 295, 345, 4},
        LevelCase{"still no cross", 23, 16, 277, 11, 4, 3, 1, 0, 0, 295, 345, 4},
        LevelCase{"first cross", 24, 16, 276, 11, 4, 4, 1, 1, 0, 295, 345, 4},
        LevelCase{"two crosses", 25, 16, 275, 12, 4, 4, 2, 2, 0, 295, 345, 4},
        LevelCase{"no disc yet", 27, 16, 273, 13, 4, 5, 2, 2, 0, 295, 345, 4},
        LevelCase{"first disc", 28, 16, 272, 13, 4, 5, 3, 3, 1, 295, 345, 4},
        LevelCase{"discs", 40, 16, 260, 19, 4, 9, 7, 7, 3, 295, 345, 4},
        LevelCase{"level 100", 100, 16, 200, 49, 4, 29, 27, 27, 15, 295, 345, 4},
        // Beyond any game: no red box, and no kind drawn more than 100,000 times.
        LevelCase{"a level of a damaged saved game", 500028, 16, 0, 100000, 4, 100000, 100000,
                  100000, 100000, 295, 345, 4}),
    test::CaseName{});

TEST(DrawPlayfield, TheSeedDecidesTheLayout) {
  const LevelCase c{"", 40, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  std::vector<std::uint8_t> pictures[3];
  const double seeds[] = {kSeed, kSeed, kSeed + 1};
  for (int i = 0; i < 3; ++i) {
    Harness h;
    Prepare(h, c, seeds[i]);
    DrawPlayfield(h.g);
    pictures[i] = h.Pixels();
  }
  EXPECT_TRUE(pictures[0] == pictures[1]);
  EXPECT_FALSE(pictures[0] == pictures[2]);
}

// A level begins with the generator seeded from the clock: two levels started at different
// moments have the layouts that the clock readings of those moments give.
TEST(PlayLevel, DrawsEachLevelFromTheClockReadingAtItsStart) {
  constexpr int kLevel = 30;  // every kind of object, and no bonusBox
  std::vector<std::uint8_t> pictures[2];
  const double keyAt[] = {1.0, 2.0};  // a key ends the banner; both well inside a clock tick
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(keyAt[i]);
    Harness h;
    GameState& s = h.g.s;
    s.currentPlayer = 1;
    s.playerCount = 1;
    s.Player().level = kLevel;
    s.Player().lives = 3;
    s.boxSize = 16;
    s.tailLength = kTailCapacity;
    s.timeToBeat = 2;
    s.soundOn = 0;
    h.platform.random.Randomize(kSeed);  // what the generator held before
    h.backend.waitBound = 10;
    h.backend.TypeAt(keyAt[i], "x");
    std::vector<std::uint8_t>& shot = pictures[i];
    h.backend.watch = [&](double model, const Platform&) {
      if (shot.empty() && model > keyAt[i] + 0.5) shot = h.Pixels();  // the snake stands
    };
    ASSERT_EQ(h.Run(PlayLevel), test::Ended::kScriptEnded);
    ASSERT_FALSE(shot.empty());

    // The same level drawn from the clock as it read when the banner ended.
    Harness ref;
    ref.platform.clock.Spend(keyAt[i]);
    ref.g.s.currentPlayer = 1;
    ref.g.s.Player().level = kLevel;
    ref.g.s.boxSize = 16;
    ref.platform.random.Randomize(ref.platform.clock.Now());
    DrawPlayfield(ref.g);
    const std::vector<std::uint8_t> want = ref.Pixels();
    int differ = 0;
    for (int at = 0; at < 397 * kScreenWidth; ++at) {
      if (shot[at] == 14) continue;  // the snake
      if (shot[at] != want[at] && ++differ <= 3) {
        ADD_FAILURE() << "pixel " << at % kScreenWidth << "," << at / kScreenWidth;
      }
    }
    EXPECT_EQ(differ, 0);
  }
  const long playfield = 397 * kScreenWidth;
  EXPECT_FALSE(
      std::equal(pictures[0].begin(), pictures[0].begin() + playfield, pictures[1].begin()));
}

// Each box is four draws in turn: left, top, width, height.
TEST(DrawRandomBoxes, EachBoxFromItsFourDrawsInOrder) {
  for (const int boxSize : {16, 27}) {
    SCOPED_TRACE(boxSize);
    Harness h;
    h.platform.random.Randomize(kSeed);
    Random replay = h.platform.random;
    GameState& s = h.g.s;
    s.boxSize = boxSize;
    s.boxColour = 9;
    s.boxCount = 40;
    DrawRandomBoxes(h.g);
    Video want;
    for (int i = 0; i < 40; ++i) {
      const int x = Draw(replay, 638 - boxSize) + 2;
      const int y = Draw(replay, 393 - boxSize) + 2;
      const int w = Draw(replay, boxSize);
      const int hgt = Draw(replay, boxSize);
      want.FillBox(x, y, x + w, y + hgt, 9);
    }
    const std::uint8_t* px = want.Pixels();
    EXPECT_TRUE(h.Pixels() == std::vector<std::uint8_t>(px, px + kScreenWidth * kScreenHeight));
    EXPECT_EQ(h.platform.random.Rnd(), replay.Rnd()) << "four draws a box";
  }
}

// A box under a cross, given by its corners relative to the cross's top-left corner.
struct CrossCase {
  const char* what;
  int x1, y1, x2, y2, colour;
};

class CrossOverBox : public ::testing::TestWithParam<CrossCase> {};
void PrintTo(const CrossCase& c, std::ostream* os) { *os << c.what; }

bool InPlus(int i, int j) {
  return (i >= 6 && i <= 9 && j >= 0 && j <= 15) || (j >= 6 && j <= 9 && i >= 0 && i <= 15);
}

TEST_P(CrossOverBox, IsACompleteFilledPlus) {
  const CrossCase& c = GetParam();
  Harness h;
  h.platform.random.Randomize(kSeed);
  Random ahead = h.platform.random;
  const int x = Draw(ahead, 618) + 2;
  const int y = Draw(ahead, 373) + 2;
  Video& v = h.platform.video;
  v.FillBox(x + c.x1, y + c.y1, x + c.x2, y + c.y2, c.colour);
  std::vector<std::uint8_t> want = h.Pixels();
  for (int j = 0; j < 16; ++j) {
    for (int i = 0; i < 16; ++i) {
      if (InPlus(i, j)) want[(y + j) * kScreenWidth + x + i] = 3;
    }
  }
  want[y * kScreenWidth + x] = 0;  // the corner pixel the outline starts from
  h.g.s.boxCount = 1;
  h.g.s.boxColour = 6;  // ignored
  DrawCrosses(h.g);
  const std::vector<std::uint8_t> got = h.Pixels();
  for (int j = -2; j < 18; ++j) {
    for (int i = -2; i < 18; ++i) {
      const int at = (y + j) * kScreenWidth + x + i;
      ASSERT_EQ(got[at], want[at]) << "cross pixel " << i << "," << j;
    }
  }
  EXPECT_TRUE(got == want) << "nothing outside the cross";
  EXPECT_EQ(h.platform.random.Rnd(), ahead.Rnd()) << "two draws a cross";
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, CrossOverBox,
    ::testing::Values(CrossCase{"on black", 0, 0, 0, 0, 0},
                      CrossCase{"over the corner and part of both bars", -3, -3, 10, 12, 1},
                      CrossCase{"inside a larger box", -5, -5, 20, 20, 10},
                      CrossCase{"a thin box across the centre", 7, 0, 8, 15, 9}),
    test::CaseName{});

TEST(DrawDiscs, PaintsTheBoxPixelsInsideTheCircle) {
  for (const int boxSize : {16, 17, 27}) {
    SCOPED_TRACE(boxSize);
    Harness h;
    h.platform.random.Randomize(kSeed);
    Random ahead = h.platform.random;
    const int cx = Draw(ahead, 617 - boxSize) + 10;
    const int cy = Draw(ahead, 372 - boxSize) + 10;
    Video& v = h.platform.video;
    v.FillBox(cx - 15, cy - 15, cx, cy + 15, 1);  // the disc's left half lies on the box
    const std::vector<std::uint8_t> before = h.Pixels();
    h.g.s.boxSize = boxSize;
    h.g.s.boxCount = 1;
    h.g.s.boxColour = 6;
    DrawDiscs(h.g);
    // The circle's pixels are the platform's; the radius must be the exact fraction.
    const double radius = boxSize / 3.0;
    Video circle;
    circle.DrawCircle(cx, cy, radius, 6);
    circle.FloodFill(cx, cy, 6);
    for (int j = -20; j <= 20; ++j) {
      for (int i = -20; i <= 20; ++i) {
        const int px = cx + i, py = cy + j;
        const double d = std::hypot(i, j);
        const int got = v.GetPixel(px, py);
        if (d <= radius) {
          ASSERT_EQ(got, 6) << i << "," << j;
        }
        if (d > radius + 1) {
          ASSERT_EQ(got, before[py * kScreenWidth + px]) << i << "," << j;
        }
        ASSERT_EQ(got == 6, circle.GetPixel(px, py) == 6) << i << "," << j;
      }
    }
    EXPECT_EQ(h.platform.random.Rnd(), ahead.Rnd()) << "two draws a disc";
  }
}

TEST(DrawRandomBoxes, BoxesStayInsideTheFrameWithSidesUpToBoxSize) {
  for (const int boxSize : {16, 27}) {
    SCOPED_TRACE(boxSize);
    Harness h;
    h.platform.random.Randomize(kSeed);
    Video& v = h.platform.video;
    GameState& s = h.g.s;
    s.boxSize = boxSize;
    s.boxColour = 9;
    // One box at a time: a filled box, each side 1 .. boxSize, both ends of each range met.
    s.boxCount = 1;
    bool width1 = false, widthFull = false, height1 = false, heightFull = false;
    for (int n = 0; n < 400; ++n) {
      DrawRandomBoxes(h.g);
      // The first painted pixel is the top-left corner; the box is all that is painted.
      const std::uint8_t* px = v.Pixels();
      const std::uint8_t* end = px + kScreenWidth * kScreenHeight;
      const std::ptrdiff_t first =
          std::find_if(px, end, [](std::uint8_t c) { return c != 0; }) - px;
      ASSERT_LT(first, end - px);
      const int x1 = static_cast<int>(first % kScreenWidth);
      const int y1 = static_cast<int>(first / kScreenWidth);
      int w = 0, hgt = 0;
      while (v.GetPixel(x1 + w, y1) == 9) ++w;
      while (v.GetPixel(x1, y1 + hgt) == 9) ++hgt;
      const int x2 = x1 + w - 1, y2 = y1 + hgt - 1;
      for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) ASSERT_EQ(v.GetPixel(x, y), 9) << "a filled box";
      }
      ASSERT_EQ(end - px - std::count(px, end, 0), w * hgt) << "one box";
      ASSERT_TRUE(w >= 1 && w <= boxSize && hgt >= 1 && hgt <= boxSize) << w << "x" << hgt;
      width1 |= w == 1;
      widthFull |= w == boxSize;
      height1 |= hgt == 1;
      heightFull |= hgt == boxSize;
      v.FillBox(x1, y1, x2, y2, 0);
    }
    EXPECT_TRUE(width1 && widthFull && height1 && heightFull);

    // Many at once: they reach the four edges of x 2..638, y 2..393 and never pass them.
    s.boxCount = 200000;
    DrawRandomBoxes(h.g);
    int x1 = kScreenWidth, y1 = kScreenHeight, x2 = -1, y2 = -1;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        if (v.GetPixel(x, y) == 0) continue;
        x1 = std::min(x1, x);
        x2 = std::max(x2, x);
        y1 = std::min(y1, y);
        y2 = std::max(y2, y);
      }
    }
    EXPECT_EQ(x1, 2);
    EXPECT_EQ(x2, 638);
    EXPECT_EQ(y1, 2);
    EXPECT_EQ(y2, 393);
  }
}

TEST(PlaceAtRandomSpot, LandsOnlyOnBlackPixelsInItsRange) {
  Harness h;
  h.backend.waitBound = 1e9;  // each try costs modelled time; tens of thousands a call here
  h.platform.random.Randomize(kSeed);
  Video& v = h.platform.video;
  v.FillBox(0, 0, 639, 479, 1);
  const std::pair<int, int> free[] = {{4, 4}, {633, 383}, {300, 200}};
  for (const auto& [x, y] : free) v.SetPixel(x, y, 0);
  // Black, but outside the range.
  for (const auto& [x, y] : {std::pair{3, 100}, {634, 50}, {100, 384}, {100, 3}}) {
    v.SetPixel(x, y, 0);
  }
  GameState& s = h.g.s;
  s.tailX.fill(9);
  s.tailNewIndex = 4;
  s.tailOldIndex = 5;
  const std::vector<std::uint8_t> before = h.Pixels();
  int hits[3] = {};
  for (int n = 0; n < 60; ++n) {
    PlaceAtRandomSpot(h.g);
    const auto* const at = std::find(std::begin(free), std::end(free), std::pair{s.headX, s.headY});
    ASSERT_NE(at, std::end(free)) << s.headX << "," << s.headY;
    ++hits[at - std::begin(free)];
  }
  EXPECT_TRUE(hits[0] > 0 && hits[1] > 0 && hits[2] > 0) << "every free pixel can be chosen";
  EXPECT_TRUE(h.Pixels() == before) << "nothing drawn";
  EXPECT_EQ(s.tailX[1], 9);
  EXPECT_EQ(s.tailNewIndex, 4);
  EXPECT_EQ(s.tailOldIndex, 5);
}

TEST(PlaceAtRandomSpot, CoversItsRangeAndFavoursLeft) {
  Harness h;
  h.backend.waitBound = 1e9;
  h.platform.random.Randomize(kSeed);
  GameState& s = h.g.s;
  constexpr int kDraws = 100000;
  int down = 0, up = 0, right = 0, left = 0;
  int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
  for (int n = 0; n < kDraws; ++n) {
    PlaceAtRandomSpot(h.g);
    minX = std::min(minX, s.headX);
    maxX = std::max(maxX, s.headX);
    minY = std::min(minY, s.headY);
    maxY = std::max(maxY, s.headY);
    if (s.stepX == 0 && s.stepY == 1)
      ++down;
    else if (s.stepX == 0 && s.stepY == -1)
      ++up;
    else if (s.stepX == 1 && s.stepY == 0)
      ++right;
    else if (s.stepX == -1 && s.stepY == 0)
      ++left;
  }
  EXPECT_EQ(minX, 4);
  EXPECT_EQ(maxX, 633);
  EXPECT_EQ(minY, 4);
  EXPECT_EQ(maxY, 383);
  EXPECT_EQ(down + up + right + left, kDraws);
  // The standard error is about 0.0014; 0.006 still tells 0.28 from an even 0.25.
  EXPECT_NEAR(down / double(kDraws), 0.24, 0.006);
  EXPECT_NEAR(up / double(kDraws), 0.24, 0.006);
  EXPECT_NEAR(right / double(kDraws), 0.24, 0.006);
  EXPECT_NEAR(left / double(kDraws), 0.28, 0.006);
}

}  // namespace
}  // namespace kelmo
