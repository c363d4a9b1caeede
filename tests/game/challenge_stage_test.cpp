// The challenge stages: the bonus of a win and how the window is met, each theme's twist on
// little pictures drawn into the stage as it starts, time-out and trapping, the questions of
// the intermission, and the stages in the game's own turns.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "game/level_setup.h"
#include "game/playfield.h"
#include "shell/main_loop.h"
#include "store/saved_games.h"
#include "store/top_ten.h"
#include "tests/game/challenge_fixture.h"
#include "tests/store/store_files.h"

namespace kelmo {
namespace {

using test::ChallengeRun;
using test::CountIn;
using test::Ended;
using test::Harness;
using test::PixelOf;
using test::Place;
using test::Point;
using test::RowOf;
using test::Screen;
using test::ScreenOf;

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kLevelRed{55, 0, 0};

bool SameField(const Screen& a, const Screen& b) {
  for (int y = 2; y <= 394; ++y)
    for (int x = 2; x <= 638; ++x)
      if (PixelOf(a, x, y) != PixelOf(b, x, y)) return false;
  return true;
}

// ---- Winning and the window

struct WinCase {
  const char* what;
  int theme;
  int difficulty;
  double keyAt;  // when the snake is sent up into the window
  int elapsed;
  int bonus;
  int score = 1000;  // before the stage
};

class ChallengeWin : public ::testing::TestWithParam<WinCase> {};

// The snake stands in the corridor just under the window, turned away from it, until the key
// sends it up. The clock counts a second at every nineteenth tick of 1/18.2 s, so the elapsed
// seconds are those of the last count before the key. The score stops at the top of int.
TEST_P(ChallengeWin, TheBonusIsTheSecondsLeftTimesDifficultyTimesNinetyAddedToTheScore) {
  const WinCase& c = GetParam();
  ChallengeRun run(c.theme, 7, c.difficulty);
  run.player.score = c.score;
  run.atStart = [&] {
    run.Head(325, 3, -1, 0);
    run.Pixel(317, 3);
  };
  run.backend.TypeAt(c.keyAt, keys::kUp);
  ASSERT_EQ(run.Play(), Ended::kReturned);
  ASSERT_TRUE(run.won);
  EXPECT_EQ(run.g.s.headX, 318);
  EXPECT_EQ(run.g.s.headY, 2);
  EXPECT_EQ(RowOf(run.endScreen, 27, 27, 9), "YOU WIN!!");
  EXPECT_EQ(RowOf(run.endScreen, 27, 14, 4), ' ' + std::to_string(c.elapsed) + " ");
  EXPECT_EQ(RowOf(run.endScreen, 27, 70, 7),
            ' ' + std::to_string(c.bonus) + std::string(6 - std::to_string(c.bonus).size(), ' '));
  EXPECT_EQ(run.g.s.bonus, c.bonus);
  EXPECT_EQ(run.player.score,
            std::min<long long>(static_cast<long long>(c.score) + c.bonus, INT_MAX));
  EXPECT_EQ(run.AllTunes(), 0);  // a win plays no tune
  EXPECT_EQ(run.log, (std::vector<std::string>{"save", "go on"}));
}

INSTANTIATE_TEST_SUITE_P(
    Bonus, ChallengeWin,
    ::testing::Values(WinCase{"red spots after 12 s at difficulty 5", 9, 5, 12.9, 12, 8100},
                      WinCase{"one second left at difficulty 1", 9, 1, 29.7, 29, 90},
                      WinCase{"multi-function boxes, 45 s, at difficulty 3", 16, 3, 41.0, 40, 1350},
                      WinCase{"a bonus past the top of int stops there", 9, 5, 12.9, 12, 8100,
                              INT_MAX - 8099}),
    test::CaseName());

struct HoldCase {
  const char* what;
  double keyAt;  // -1 for none
  double hold;   // from "YOU WIN!!" to the save question
};

class WinHold : public ::testing::TestWithParam<HoldCase> {};

// The win at 2 s is held two seconds, the queue emptied and two more seconds held, then the
// intermission's second. A key pressed during a pause ends that pause alone: the next ones
// run in full, as a key already waiting does not shorten them.
TEST_P(WinHold, TwoSecondsTheQueueEmptiedAndTwoMore) {
  const HoldCase& c = GetParam();
  ChallengeRun run(9);
  run.atStart = [&] {
    run.Head(325, 3, -1, 0);
    run.Pixel(317, 3);
  };
  run.backend.TypeAt(2.0, keys::kUp);
  if (c.keyAt >= 0) run.backend.TypeAt(c.keyAt, "x");
  ASSERT_EQ(run.Play(), Ended::kReturned);
  ASSERT_TRUE(run.won);
  EXPECT_NEAR(run.endedAt, 2.0, 0.06);
  ASSERT_EQ(run.firstAt.count("save"), 1u);
  EXPECT_NEAR(run.firstAt["save"] - run.endedAt, c.hold, 0.06);
  EXPECT_EQ(run.log, (std::vector<std::string>{"save", "go on"}));
}

INSTANTIATE_TEST_SUITE_P(Keys, WinHold,
                         ::testing::Values(HoldCase{"no key", -1, 5.0},
                                           HoldCase{"a key in the first pause", 2.5, 3.5},
                                           HoldCase{"a key in the second pause", 5.0, 4.0}),
                         test::CaseName());

struct MeetCase {
  const char* what;
  int x, y, dx, dy;    // the head
  int whiteX, whiteY;  // a pixel of the window's colour drawn by the test; -1 for none
  bool wins;
};

class WindowMet : public ::testing::TestWithParam<MeetCase> {};

// Every direction already refused: a stop that is no win ends the stage at once.
TEST_P(WindowMet, OnlyFromRowTwoGoingUpIsAWin) {
  const MeetCase& c = GetParam();
  ChallengeRun run(12);
  run.atStart = [&] {
    run.ClearField();
    if (c.whiteX >= 0) run.Pixel(c.whiteX, c.whiteY, 2);
    run.Head(c.x, c.y, c.dx, c.dy);
    run.Trapped();
  };
  ASSERT_EQ(run.Play(), Ended::kReturned);
  EXPECT_EQ(run.won, c.wins);
  EXPECT_LT(run.endedAt, 1.0);
  if (c.wins) {
    EXPECT_EQ(run.g.s.headY, 2);
    return;
  }
  EXPECT_EQ(run.g.s.headX, c.whiteX - c.dx);
  EXPECT_EQ(run.g.s.headY, c.whiteY - c.dy);
  EXPECT_EQ(PixelOf(run.endScreen, c.whiteX, c.whiteY), 2);
  EXPECT_EQ(RowOf(run.endScreen, 27, 70, 8), "NO BONUS");
  EXPECT_EQ(run.g.s.bonus, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, WindowMet,
    ::testing::Values(MeetCase{"up from row 2 into the window", 320, 6, 0, -1, -1, -1, true},
                      MeetCase{"up from row 3 onto white on row 2", 200, 8, 0, -1, 200, 2, false},
                      MeetCase{"up onto white in the field", 200, 100, 0, -1, 200, 50, false},
                      MeetCase{"down onto white", 200, 100, 0, 1, 200, 150, false},
                      MeetCase{"right onto white", 200, 100, 1, 0, 250, 100, false}),
    test::CaseName());

// ---- The playfields of the themes of random boxes

struct FieldCase {
  const char* what;
  int theme;
  int boxSize;
  int colour;
};

class ThemeField : public ::testing::TestWithParam<FieldCase> {};

// Inside the corridor ring the stage shows the 281 boxes of a replay of the same draws and
// nothing else, but for the start area, cleared of them and holding only the start bar.
TEST_P(ThemeField, TheBoxesOfAReplayOfTheDrawsAndTheStartAreaCleared) {
  const FieldCase& c = GetParam();
  constexpr double kSeed = 7;
  ChallengeRun run(c.theme, kSeed);
  run.atStart = [&] { run.Trapped(); };
  ASSERT_EQ(run.Play(), Ended::kReturned);
  ASSERT_GE(run.startedAt, 0);
  EXPECT_EQ(run.g.s.boxSize, c.boxSize);

  Harness ref;
  ref.g.random.Randomize(kSeed);
  ref.g.s.boxSize = c.boxSize;
  ref.g.s.boxCount = 281;
  ref.g.s.boxColour = c.colour;
  DrawRandomBoxes(ref.g);
  const Screen want = ScreenOf(ref.g.video);
  // Boxes reach into the start area on this layout, so its clearing shows.
  ASSERT_GT(CountIn(want, c.colour, 280, 368, 360, 392), 0);
  EXPECT_GT(CountIn(want, c.colour), 20000);

  const Screen& px = run.startScreen;
  int wrong = 0;
  for (int y = 4; y <= 392 && wrong < 5; ++y) {
    for (int x = 4; x <= 636 && wrong < 5; ++x) {
      if (test::InStartArea(x, y)) continue;
      if (PixelOf(px, x, y) != PixelOf(want, x, y) && ++wrong)
        ADD_FAILURE() << x << "," << y << ": " << PixelOf(px, x, y) << " for "
                      << PixelOf(want, x, y);
    }
  }
  test::ExpectStartArea(px);
}

INSTANTIATE_TEST_SUITE_P(Themes, ThemeField,
                         ::testing::Values(FieldCase{"green boxes of up to 18", 10, 18, 10},
                                           FieldCase{"dark land", 11, 16, 1},
                                           FieldCase{"infinite tail", 12, 16, 1},
                                           FieldCase{"backwards land", 13, 16, 1},
                                           FieldCase{"death is all around", 14, 16, 1}),
                         test::CaseName());

// ---- The colour reactions

struct GreenCase {
  const char* what;
  std::vector<std::string> keys;
};

class GreenBoxes : public ::testing::TestWithParam<GreenCase> {};

// The head stands before a green pixel with every other way shut; each key is refused and
// the last one traps it. Each stop before a key draws ten more green boxes of the stage's
// size and clears the row under the window: the screens while the keys are awaited are those
// of a replay of the draws, one more for each key.
TEST_P(GreenBoxes, EachRefusedKeyDrawsTenMoreAndClearsTheRowUnderTheWindow) {
  const GreenCase& c = GetParam();
  constexpr double kSeed = 69;  // the second draw reaches the row under the window
  ChallengeRun run(10, kSeed);
  std::optional<Random> atStart;
  std::vector<Screen> states;
  const auto keep = [&] {
    const Screen now = ScreenOf(run.g.video);
    if (states.empty() || !SameField(states.back(), now)) states.push_back(now);
  };
  const auto fixture = [](Video& v) {
    v.SetPixel(300, 199, 10);
    v.SetPixel(299, 200, 1);
    v.SetPixel(301, 200, 1);
    v.SetPixel(300, 201, 1);
  };
  run.atStart = [&] {
    run.ClearField();
    fixture(run.g.video);
    run.Head(300, 200, 0, -1);
    atStart = run.g.random;
    keep();
  };
  run.during = [&](double) {
    keep();
    for (int x = run.g.s.windowLeft; x <= run.g.s.windowRight; ++x)
      ASSERT_EQ(run.g.video.GetPixel(x, 2), 0) << x;
  };
  for (const std::string& k : c.keys) run.backend.Type(k);
  ASSERT_EQ(run.Play(), Ended::kReturned);
  EXPECT_FALSE(run.won);
  EXPECT_LT(run.endedAt, 2.0);  // trapped, not timed out
  EXPECT_EQ(run.g.s.boxSize, 18);
  ASSERT_TRUE(atStart);

  Harness ref;
  ref.g.random = *atStart;
  ref.g.s.boxSize = 18;
  ref.g.s.boxCount = 10;
  ref.g.s.boxColour = 10;
  fixture(ref.g.video);
  const int left = run.g.s.windowLeft;
  const int right = run.g.s.windowRight;
  std::vector<Screen> replay{ScreenOf(ref.g.video)};
  bool rowCovered = false;  // a later draw reached the row under the window
  for (std::size_t k = 0; k <= c.keys.size(); ++k) {
    DrawRandomBoxes(ref.g);
    for (int x = left; x <= right; ++x) rowCovered |= k > 0 && ref.g.video.GetPixel(x, 2) == 10;
    ref.g.video.DrawLine(left, 2, right, 2, 0);
    replay.push_back(ScreenOf(ref.g.video));
  }
  EXPECT_TRUE(rowCovered) << "the layout does not show the row cleared again";
  // The last draw is followed by the trap, not by a wait.
  ASSERT_EQ(states.size(), replay.size() - 1);
  for (std::size_t k = 0; k < states.size(); ++k)
    EXPECT_TRUE(SameField(states[k], replay[k])) << "after " << k << " draws";
  EXPECT_TRUE(SameField(run.endScreen, replay.back()));
}

INSTANTIATE_TEST_SUITE_P(Keys, GreenBoxes,
                         ::testing::Values(GreenCase{"a key that is no arrow, then the four arrows",
                                                     {"x", keys::kUp, keys::kLeft, keys::kRight,
                                                      keys::kDown}},
                                           GreenCase{"the same arrow four times, then the others",
                                                     {keys::kUp, keys::kUp, keys::kUp, keys::kUp,
                                                      keys::kLeft, keys::kRight, keys::kDown}}),
                         test::CaseName());

// All four directions were refused before the snake reached the purple pixel: it jumps all
// the same, moves on at once with the flags cleared, and no key is ever typed.
TEST(PurpleBox, JumpsAndMovesOnWithoutAKey) {
  ChallengeRun run(15);
  std::optional<Random> atStart;
  const auto fixture = [](Video& v) { v.SetPixel(300, 199, 5); };
  run.atStart = [&] {
    run.ClearField();
    fixture(run.g.video);
    run.Head(300, 200, 0, -1);
    run.Trapped();
    atStart = run.g.random;
  };
  std::optional<Point> jumpedTo;
  std::optional<Point> step;
  double jumpedAt = -1;
  int blocked = -1;
  run.during = [&](double model) {
    const GameState& s = run.g.s;
    if (jumpedTo || (s.headX == 300 && s.headY == 200)) return;
    jumpedTo = Point{s.headX, s.headY};
    step = Point{s.stepX, s.stepY};
    jumpedAt = model;
    blocked = run.Blocked();
  };
  ASSERT_EQ(run.Play(), Ended::kReturned);
  ASSERT_TRUE(jumpedTo && atStart);
  EXPECT_LT(jumpedAt - run.startedAt, 0.01);
  EXPECT_EQ(blocked, 0);
  // Where the random spot of the same numbers lies, and one step on from it.
  Harness ref;
  ref.g.random = *atStart;
  ref.g.video.DrawBox(1, 1, 639, 395, 12);
  fixture(ref.g.video);
  PlaceAtRandomSpot(ref.g);
  EXPECT_EQ(step->x, ref.g.s.stepX);
  EXPECT_EQ(step->y, ref.g.s.stepY);
  EXPECT_EQ(jumpedTo->x, ref.g.s.headX + ref.g.s.stepX);
  EXPECT_EQ(jumpedTo->y, ref.g.s.headY + ref.g.s.stepY);
  EXPECT_EQ(PixelOf(run.endScreen, 300, 199), 5);
  EXPECT_EQ(PixelOf(run.endScreen, 300, 200), 0);  // never stepped on
}

// ---- Theme 14: Death is All Around

TEST(DeathIsAllAround, TheFrameIsGreyButTheWindowAndTheMarks) {
  ChallengeRun run(14);
  run.atStart = [&] { run.Trapped(); };
  ASSERT_EQ(run.Play(), Ended::kReturned);
  const Screen& px = run.startScreen;
  const int left = run.g.s.windowLeft;
  const int right = run.g.s.windowRight;
  for (int x = 1; x <= 639; ++x) {
    EXPECT_EQ(PixelOf(px, x, 1), x >= left && x <= right ? 2 : 8) << x;
    EXPECT_EQ(PixelOf(px, x, 395), 8) << x;
  }
  for (int y = 1; y <= 395; ++y) {
    EXPECT_EQ(PixelOf(px, 1, y), 8) << y;
    EXPECT_EQ(PixelOf(px, 639, y), 8) << y;
  }
  EXPECT_EQ(CountIn(px, 12, 2, 2, 638, 394), 4);  // the marks on the corridor
  EXPECT_EQ(RowOf(px, 26, 1, 17), "Time to beat: 30 ");
}

enum class Touch {
  kTop,
  kLeft,
  kRight,
  kBottom,
  kTopMark,
  kLeftMark,
  kRightMark,
  kBottomMark,
  kWindow
};
enum class End { kDeath, kStop, kWin };

struct FrameCase {
  const char* what;
  Touch touch;
  End end;
};

class FrameTouched : public ::testing::TestWithParam<FrameCase> {};

// The head is put on the corridor next to the part of the frame it runs into, every
// direction already refused.
TEST_P(FrameTouched, TheGreyFrameKillsTheMarksStopAndTheWindowWins) {
  const FrameCase& c = GetParam();
  ChallengeRun run(14);
  run.atStart = [&] {
    const Screen& px = run.startScreen;
    // A place of the corridor clear of the marks, and each mark.
    const auto freeX = [&](int y) {
      int x = 100;
      while (PixelOf(px, x, y) != 0 || PixelOf(px, x + 1, y) != 0) ++x;
      return x;
    };
    const auto freeY = [&](int x) {
      int y = 100;
      while (PixelOf(px, x, y) != 0 || PixelOf(px, x, y + 1) != 0) ++y;
      return y;
    };
    const auto markX = [&](int y) {
      for (int x = 3; x <= 637; ++x)
        if (PixelOf(px, x, y) == 12) return x;
      return -1;
    };
    const auto markY = [&](int x) {
      for (int y = 3; y <= 393; ++y)
        if (PixelOf(px, x, y) == 12) return y;
      return -1;
    };
    switch (c.touch) {
      case Touch::kTop: run.Head(freeX(2), 2, 0, -1); break;
      case Touch::kBottom: run.Head(freeX(394), 394, 0, 1); break;
      case Touch::kLeft: run.Head(2, freeY(2), -1, 0); break;
      case Touch::kRight: run.Head(638, freeY(638), 1, 0); break;
      case Touch::kTopMark: run.Head(markX(2) + 1, 2, -1, 0); break;
      case Touch::kBottomMark: run.Head(markX(394) + 1, 394, -1, 0); break;
      case Touch::kLeftMark: run.Head(2, markY(2) + 1, 0, -1); break;
      case Touch::kRightMark: run.Head(638, markY(638) + 1, 0, -1); break;
      case Touch::kWindow: run.Head(320, 2, 0, -1); break;
    }
    const GameState& s = run.g.s;
    ASSERT_EQ(PixelOf(px, s.headX, s.headY), 0);
    ASSERT_GT(s.headX, 1);  // a mark was found
    ASSERT_GT(s.headY, 1);
    run.Trapped();
  };
  ASSERT_EQ(run.Play(), Ended::kReturned);
  EXPECT_LT(run.endedAt, 0.1);
  EXPECT_EQ(run.won, c.end == End::kWin);
  EXPECT_EQ(RowOf(run.endScreen, 27, 29, 5) == "DEATH", c.end == End::kDeath);
  if (c.end != End::kWin) {
    EXPECT_EQ(RowOf(run.endScreen, 27, 70, 8), "NO BONUS");
  }
}

INSTANTIATE_TEST_SUITE_P(Parts, FrameTouched,
                         ::testing::Values(FrameCase{"top line", Touch::kTop, End::kDeath},
                                           FrameCase{"bottom line", Touch::kBottom, End::kDeath},
                                           FrameCase{"left line", Touch::kLeft, End::kDeath},
                                           FrameCase{"right line", Touch::kRight, End::kDeath},
                                           FrameCase{"top mark", Touch::kTopMark, End::kStop},
                                           FrameCase{"bottom mark", Touch::kBottomMark, End::kStop},
                                           FrameCase{"left mark", Touch::kLeftMark, End::kStop},
                                           FrameCase{"right mark", Touch::kRightMark, End::kStop},
                                           FrameCase{"window", Touch::kWindow, End::kWin}),
                         test::CaseName());

// ---- Theme 16: Attack of the Multi-Function Boxes

// The quarters of the box: red, green, grey and purple, as bits of a mask.
constexpr int kRedQ = 1, kGreenQ = 2, kGreyQ = 4, kPurpleQ = 8;

int QuarterColours(int mask) {
  int colour = 0;
  if (mask & kRedQ) colour |= 1;
  if (mask & kGreenQ) colour |= 10;
  if (mask & kGreyQ) colour |= 8;
  if (mask & kPurpleQ) colour |= 5;
  return colour;
}

// For every pixel, the quarters of the 281 boxes stamped from `seed` that cover it; the
// model square at (10, 10) with them when `withModel`.
std::vector<int> StampMasks(double seed, bool withModel) {
  std::vector<int> masks(kScreenWidth * kScreenHeight, 0);
  const auto stamp = [&masks](int x0, int y0) {
    for (int dy = 0; dy < 14; ++dy)
      for (int dx = 0; dx < 14; ++dx)
        masks[(y0 + dy) * kScreenWidth + x0 + dx] |=
            dx < 7 ? (dy < 7 ? kRedQ : kGreenQ) : (dy < 7 ? kGreyQ : kPurpleQ);
  };
  if (withModel) stamp(10, 10);
  Random r;
  r.Randomize(seed);
  for (int i = 0; i < 281; ++i) {
    const int x = static_cast<int>(r.Rnd() * 623) + 3;
    const int y = static_cast<int>(r.Rnd() * 375) + 4;
    stamp(x, y);
  }
  return masks;
}

bool InField(int x, int y) {
  return x >= 4 && x <= 636 && y >= 4 && y <= 392 && !test::InStartArea(x, y);
}

struct OrCase {
  const char* what;
  int quarters;
  int shown;
};

// Overlapping boxes combine by OR: the screen is the OR of the quarters over each pixel, and
// each pair of quarters shows its own colour.
TEST(MultiFunctionBoxes, OverlapsCombineByOrAndTheModelSquareStays) {
  constexpr double kSeed = 7;
  ChallengeRun run(16, kSeed);
  run.atStart = [&] { run.Trapped(); };
  ASSERT_EQ(run.Play(), Ended::kReturned);
  const Screen& px = run.startScreen;
  EXPECT_EQ(RowOf(px, 26, 1, 17), "Time to beat: 45 ");
  const std::vector<int> masks = StampMasks(kSeed, true);
  int wrong = 0;
  for (int y = 0; y < kScreenHeight && wrong < 5; ++y) {
    for (int x = 0; x < kScreenWidth && wrong < 5; ++x) {
      if (!InField(x, y)) continue;
      const int want = QuarterColours(masks[y * kScreenWidth + x]);
      if (PixelOf(px, x, y) != want && ++wrong)
        ADD_FAILURE() << x << "," << y << ": " << PixelOf(px, x, y) << " for " << want;
    }
  }
  // The model square is there where no stamp covers it.
  const std::vector<int> stamps = StampMasks(kSeed, false);
  int modelOnly = 0;
  for (int y = 10; y <= 23; ++y)
    for (int x = 10; x <= 23; ++x) modelOnly += stamps[y * kScreenWidth + x] == 0;
  EXPECT_GT(modelOnly, 0);

  const OrCase pairs[] = {
      {"red over green", kRedQ | kGreenQ, 11},     {"red over grey", kRedQ | kGreyQ, 9},
      {"green over grey", kGreenQ | kGreyQ, 10},   {"green over purple", kGreenQ | kPurpleQ, 15},
      {"grey over purple", kGreyQ | kPurpleQ, 13}, {"red over purple", kRedQ | kPurpleQ, 5},
  };
  for (const OrCase& pair : pairs) {
    SCOPED_TRACE(pair.what);
    int seen = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        if (!InField(x, y) || masks[y * kScreenWidth + x] != pair.quarters) continue;
        ++seen;
        ASSERT_EQ(PixelOf(px, x, y), pair.shown) << x << "," << y;
      }
    }
    EXPECT_GT(seen, 0);
  }
}

enum class Reaction { kJump, kDeath, kMoreGreen, kStop };

struct ReactionCase {
  const char* what;
  int colour;
  Reaction reaction;
};

class MultiFunctionReaction : public ::testing::TestWithParam<ReactionCase> {};

// The head is put on a black pixel next to one of the colour on the stage's own boxes, going
// onto it, with every direction already refused.
TEST_P(MultiFunctionReaction, OnlyPurpleGreyAndGreenReact) {
  const ReactionCase& c = GetParam();
  ChallengeRun run(16);
  Point head;
  run.atStart = [&] {
    const Screen& px = run.startScreen;
    const Point sides[] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    for (int y = 4; y <= 392 && head.x == 0; ++y) {
      for (int x = 4; x <= 636 && head.x == 0; ++x) {
        if (!InField(x, y) || PixelOf(px, x, y) != c.colour) continue;
        for (const Point& d : sides) {
          if (InField(x + d.x, y + d.y) && PixelOf(px, x + d.x, y + d.y) == 0) {
            head = {x + d.x, y + d.y};
            run.Head(head.x, head.y, -d.x, -d.y);
            break;
          }
        }
      }
    }
    ASSERT_NE(head.x, 0) << "no such pixel on this layout";
    run.Trapped();
  };
  bool jumped = false;
  int blockedAfterJump = -1;
  run.during = [&](double) {
    const GameState& s = run.g.s;
    if (jumped || (s.headX == head.x && s.headY == head.y)) return;
    jumped = true;
    blockedAfterJump = run.Blocked();
  };
  ASSERT_EQ(run.Play(), Ended::kReturned);
  EXPECT_EQ(jumped, c.reaction == Reaction::kJump);
  if (c.reaction == Reaction::kJump) {
    EXPECT_EQ(blockedAfterJump, 0);
    return;
  }
  EXPECT_LT(run.endedAt, 0.1);
  EXPECT_FALSE(run.won);
  EXPECT_EQ(RowOf(run.endScreen, 27, 29, 5) == "DEATH", c.reaction == Reaction::kDeath);
  const int greenBefore = CountIn(run.startScreen, 10, 2, 2, 638, 394);
  const int greenAfter = CountIn(run.endScreen, 10, 2, 2, 638, 394);
  if (c.reaction == Reaction::kMoreGreen) {
    EXPECT_GT(greenAfter, greenBefore);
  } else {
    EXPECT_TRUE(SameField(run.endScreen, run.startScreen));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Colours, MultiFunctionReaction,
    ::testing::Values(ReactionCase{"purple and red over purple 5 jump", 5, Reaction::kJump},
                      ReactionCase{"grey 8 kills", 8, Reaction::kDeath},
                      ReactionCase{"green and green over grey 10 multiply", 10,
                                   Reaction::kMoreGreen},
                      ReactionCase{"red over grey 9 stops", 9, Reaction::kStop},
                      ReactionCase{"red over green 11 stops", 11, Reaction::kStop},
                      ReactionCase{"grey over purple 13 stops", 13, Reaction::kStop},
                      ReactionCase{"green over purple 15 stops", 15, Reaction::kStop}),
    test::CaseName());

// ---- Theme 15: You Could End Up Anywhere

// Forty pairs of red lines of one length each, then the purple boxes over them.
TEST(EndUpAnywhere, RedLinePairsUnderPurpleBoxesAndFortyFiveSeconds) {
  constexpr double kSeed = 5;
  ChallengeRun run(15, kSeed);
  run.atStart = [&] { run.Trapped(); };
  ASSERT_EQ(run.Play(), Ended::kReturned);
  EXPECT_EQ(RowOf(run.startScreen, 26, 1, 17), "Time to beat: 45 ");
  Harness ref;
  ref.g.random.Randomize(kSeed);
  Video& v = ref.g.video;
  for (int i = 0; i < 40; ++i) {
    const int n = RandomBelow(ref.g, 40);
    int x = RandomBelow(ref.g, 598) + 3;
    int y = RandomBelow(ref.g, 380) + 3;
    for (int k = 0; k <= n; ++k) v.SetPixel(x + k, y, 1);
    x = RandomBelow(ref.g, 635) + 3;
    y = RandomBelow(ref.g, 345) + 3;
    for (int k = 0; k <= n; ++k) v.SetPixel(x, y + k, 1);
  }
  ref.g.s.boxSize = 16;  // level 70's
  ref.g.s.boxCount = 281;
  ref.g.s.boxColour = 5;
  DrawRandomBoxes(ref.g);
  const Screen want = ScreenOf(v);
  int wrong = 0;
  for (int y = 0; y < kScreenHeight && wrong < 5; ++y)
    for (int x = 0; x < kScreenWidth && wrong < 5; ++x)
      if (InField(x, y) && PixelOf(run.startScreen, x, y) != PixelOf(want, x, y) && ++wrong)
        ADD_FAILURE() << x << "," << y;
  EXPECT_GT(CountIn(want, 1), 200);  // lines that the boxes left
  EXPECT_GT(CountIn(want, 5), 10000);
}

// ---- Theme 12: The Infinite Tail

// With a tail of five the snake runs right, down, left and up into its own first leg: the
// whole trail is still there and stops it.
TEST(InfiniteTail, TheWholeTrailStaysAndStopsTheSnake) {
  ChallengeRun run(12);
  run.g.s.tailLength = 5;
  ClearTailRing(run.g);
  run.atStart = [&] {
    run.ClearField();
    run.Head(100, 100, 1, 0);
    run.Pixel(150, 100);
    run.Pixel(149, 150);
    run.Pixel(119, 149);
  };
  for (const std::string& k : {keys::kDown, keys::kLeft, keys::kUp}) run.backend.Type(k);
  ASSERT_EQ(run.Play(), Ended::kReturned);
  EXPECT_EQ(run.g.s.headX, 120);
  EXPECT_EQ(run.g.s.headY, 101);
  EXPECT_EQ(run.g.s.stepY, -1);
  // The trail: every pixel the head stood on, the first included.
  std::vector<Point> trail;
  for (int x = 100; x <= 149; ++x) trail.push_back({x, 100});
  for (int y = 101; y <= 149; ++y) trail.push_back({149, y});
  for (int x = 148; x >= 120; --x) trail.push_back({x, 149});
  for (int y = 148; y >= 101; --y) trail.push_back({120, y});
  for (const Point& p : trail) EXPECT_EQ(PixelOf(run.endScreen, p.x, p.y), 14) << p.x << "," << p.y;
  EXPECT_EQ(CountIn(run.endScreen, 14, 1, 1, 639, 395), static_cast<int>(trail.size()));
}

// ---- Theme 13: Backwards Land

struct ReverseCase {
  const char* what;
  std::string key;
  int dx, dy;  // the direction asked for
  int GameState::*flag;
};

class Backwards : public ::testing::TestWithParam<ReverseCase> {};

TEST_P(Backwards, EachArrowAsksForTheOppositeWay) {
  const ReverseCase& c = GetParam();
  {
    SCOPED_TRACE("a free way: the snake turns and runs nine pixels to the next stop");
    ChallengeRun run(13);
    run.atStart = [&] {
      run.ClearField();
      run.Head(300, 200, -c.dy, c.dx);  // across the way asked for, and stopped at once
      run.Pixel(300 - c.dy, 200 + c.dx);
      run.Pixel(300 + 10 * c.dx, 200 + 10 * c.dy);
    };
    run.backend.Type(c.key);
    ASSERT_EQ(run.Play(), Ended::kReturned);
    EXPECT_EQ(run.g.s.headX, 300 + 9 * c.dx);
    EXPECT_EQ(run.g.s.headY, 200 + 9 * c.dy);
    EXPECT_EQ(run.g.s.stepX, c.dx);
    EXPECT_EQ(run.g.s.stepY, c.dy);
    EXPECT_EQ(run.Tones(1500), 0);
  }
  {
    SCOPED_TRACE("shut all round with the other three ways refused: the refusal traps it");
    ChallengeRun run(13);
    run.atStart = [&] {
      run.ClearField();
      run.Head(300, 200, 0, -1);
      run.Enclose();
      run.Trapped();
      run.g.s.*c.flag = 0;
    };
    run.backend.Type(c.key);
    ASSERT_EQ(run.Play(), Ended::kReturned);
    EXPECT_LT(run.endedAt, 1.0);
    EXPECT_EQ(run.Tones(1500), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Backwards,
    ::testing::Values(
        ReverseCase{"Down asks for up", keys::kDown, 0, -1, &GameState::blockedUp},
        ReverseCase{"the keypad centre asks for up", keys::kCentre, 0, -1, &GameState::blockedUp},
        ReverseCase{"Up asks for down", keys::kUp, 0, 1, &GameState::blockedDown},
        ReverseCase{"Right asks for left", keys::kRight, -1, 0, &GameState::blockedLeft},
        ReverseCase{"Left asks for right", keys::kLeft, 1, 0, &GameState::blockedRight}),
    test::CaseName());

// ---- Theme 11: Dark Land

// Two stops answered at 2 s and 4 s, then a wait until the time is up. At every look the
// palette's entries 1 and 15 are black while the snake stands, black on its first run, red
// while it moves after that, and red again once the stage is lost.
TEST(DarkLand, RedOnlyWhileTheSnakeMovesAfterTheFirstRestartAndAfterTheLoss) {
  ChallengeRun run(11);
  run.atStart = [&] {
    run.ClearField();
    run.Head(300, 200, 0, -1);
    run.Pixel(300, 195);
    run.Pixel(250, 196);
    run.Pixel(251, 300);
  };
  run.backend.TypeAt(2.0, keys::kLeft);
  run.backend.TypeAt(4.0, keys::kDown);
  Point last{300, 200};
  bool stood = false;
  bool restarted = false;
  int firstRunDark = 0, standingDark = 0, movingRed = 0, wrong = 0;
  run.during = [&](double model) {
    const GameState& s = run.g.s;
    const Palette& pal = run.g.video.CurrentPalette();
    const bool moved = s.headX != last.x || s.headY != last.y;
    last = {s.headX, s.headY};
    const bool dark = pal[1] == kBlack && pal[15] == kBlack;
    const bool red = pal[1] == kLevelRed && pal[15] == kLevelRed;
    if (!moved) {
      stood = true;
      standingDark += dark;
      if (!dark && ++wrong <= 3) ADD_FAILURE() << "standing, not dark at " << model;
    } else {
      restarted = restarted || stood;
      if (restarted) {
        movingRed += red;
        if (!red && ++wrong <= 3) ADD_FAILURE() << "moving, not red at " << model;
      } else {
        firstRunDark += dark;
        if (!dark && ++wrong <= 3) ADD_FAILURE() << "first run, not dark at " << model;
      }
    }
  };
  ASSERT_EQ(run.Play(), Ended::kReturned);
  EXPECT_EQ(run.g.s.headX, 251);
  EXPECT_EQ(run.g.s.headY, 299);
  EXPECT_GT(firstRunDark, 0);
  EXPECT_GT(standingDark, 10000);
  EXPECT_GT(movingRed, 100);
  EXPECT_EQ(run.endPalette[1], kLevelRed);
  EXPECT_EQ(run.endPalette[15], kLevelRed);
}

// ---- Theme 9: Red Spots Before Your Eyes

// Nothing on the playfield until the snake first stands at the start bar; then a red spot at
// each pass of the wait, at the pace of a step pass each, until the key at 2 s; spots go on
// raining at the next stop until the time is up, over x 1 .. 638 and y 3 .. 393.
TEST(RedSpots, NothingUntilTheFirstHesitationThenASpotPerPassOfTheWait) {
  ChallengeRun run(9);
  run.backend.TypeAt(2.0, keys::kLeft);
  double stoodAt = -1, movedAt = -1;
  int redStood = -1, redMoved = -1;
  run.during = [&](double model) {
    const GameState& s = run.g.s;
    const bool atBar = s.headX == 320 && s.headY == 374;
    if (stoodAt < 0 && atBar) {
      stoodAt = model;
      redStood = CountIn(ScreenOf(run.g.video), 1);
    } else if (stoodAt >= 0 && movedAt < 0 && !atBar) {
      movedAt = model;
      redMoved = CountIn(ScreenOf(run.g.video), 1);
    }
  };
  ASSERT_EQ(run.Play(), Ended::kReturned);

  const Screen& px = run.startScreen;
  int marks = 0;
  for (int y = 2; y <= 394; ++y) {
    for (int x = 2; x <= 638; ++x) {
      const int c = PixelOf(px, x, y);
      const bool bar = x >= 286 && x <= 354 && y >= 370 && y <= 373;
      const bool corridor = x <= 3 || x >= 637 || y <= 3 || y >= 393;
      if (c == 12 && corridor) {
        ++marks;
      } else {
        ASSERT_EQ(c, bar ? 1 : 0) << x << "," << y;
      }
    }
  }
  EXPECT_EQ(marks, 4);

  ASSERT_GT(stoodAt, 0);
  ASSERT_GT(movedAt, 1.9);
  EXPECT_EQ(redStood, 69 * 4);  // the start bar alone
  const double perSecond = (redMoved - redStood) / (movedAt - stoodAt);
  EXPECT_GT(perSecond, 400);
  EXPECT_LT(perSecond, 550);

  int minX = kScreenWidth, maxX = -1, minY = kScreenHeight, maxY = -1;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (PixelOf(run.endScreen, x, y) != 1 || PixelOf(px, x, y) == 1) continue;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
  }
  EXPECT_EQ(minX, 1);
  EXPECT_EQ(maxX, 638);
  EXPECT_EQ(minY, 3);
  EXPECT_EQ(maxY, 393);
  EXPECT_EQ(RowOf(run.endScreen, 27, 24, 16), "Time has expired");
}

// ---- Time-out and the trap

// A snake standing at the start bar until the time is up waits idle between its clock's
// seconds, but not where red spots rain: that wait draws at every pass.
TEST(ChallengeStop, TheWaitIsIdleButWhereRedSpotsRain) {
  for (const int theme : {9, 10, 13}) {
    SCOPED_TRACE(theme);
    ChallengeRun run(theme);
    int standing = 0, idle = 0;
    const auto look = run.backend.watch;
    run.backend.watch = [&](double model, const Platform& p) {
      look(model, p);
      const GameState& s = run.g.s;
      if (s.headX != 320 || s.headY != 374 || s.elapsed >= s.timeToBeat) return;
      ++standing;
      if (p.clock.IdleUntil() > model) ++idle;
    };
    ASSERT_EQ(run.Play(), Ended::kReturned);
    ASSERT_GT(standing, 20);
    if (theme == 9) {
      EXPECT_EQ(idle, 0);
    } else {
      EXPECT_GT(idle, standing * 8 / 10);
    }
  }
}

struct TimeOutCase {
  const char* what;
  int theme;
  int soundOn;
  int limit;
};

class ChallengeTimeOut : public ::testing::TestWithParam<TimeOutCase> {};

// The snake stands at the start bar until the time is up. A key during the three seconds of
// the loss does not shorten them.
TEST_P(ChallengeTimeOut, LostWhenTheTimeIsUpAndNothingIsTakenFromThePlayer) {
  const TimeOutCase& c = GetParam();
  ChallengeRun run(c.theme, 7, 5);
  run.g.s.soundOn = c.soundOn;
  PlayerRecord& p = run.player;
  p.score = 2500;
  p.wins = 9;
  p.losses = 2;
  p.winStreak = 3;
  p.hearts = 1;
  run.g.s.lastTopTenScore[1] = 2500;
  const PlayerRecord before = p;
  run.backend.TypeAt(c.limit + 1.0, "x");
  ASSERT_EQ(run.Play(), Ended::kReturned);
  EXPECT_FALSE(run.won);
  EXPECT_GE(run.endedAt, c.limit);
  EXPECT_LT(run.endedAt, c.limit + 1.2);  // the clock's second is nineteen ticks
  EXPECT_EQ(RowOf(run.endScreen, 26, 1, 17), "Time to beat: " + std::to_string(c.limit) + " ");
  EXPECT_EQ(RowOf(run.endScreen, 27, 24, 16), "Time has expired");
  EXPECT_EQ(RowOf(run.endScreen, 28, 27, 10), "You lose!!");
  EXPECT_EQ(RowOf(run.endScreen, 27, 70, 8), "NO BONUS");
  EXPECT_EQ(run.g.s.bonus, 0);
  EXPECT_EQ(p, before);
  EXPECT_EQ(run.Tunes(sounds::kLoseTune), c.soundOn);
  EXPECT_EQ(run.AllTunes(), c.soundOn);
  EXPECT_EQ(run.Tones(sounds::kTimeOut.frequency), c.soundOn);
  ASSERT_EQ(run.firstAt.count("save"), 1u);
  EXPECT_GE(run.firstAt["save"] - run.endedAt, 3.99);  // three seconds and the pause after
  EXPECT_LT(run.firstAt["save"] - run.endedAt, 4.1);
}

INSTANTIATE_TEST_SUITE_P(Themes, ChallengeTimeOut,
                         ::testing::Values(TimeOutCase{"red spots with sound", 9, 1, 30},
                                           TimeOutCase{"backwards land without sound", 13, 0, 30},
                                           TimeOutCase{"multi-function boxes, 45 s", 16, 1, 45}),
                         test::CaseName());

// A key that ended the announcement, or the two-player status screen, is still queued when
// the stage is built; it must not steer the snake at its first stop.
TEST(ChallengeStart, AKeyLeftFromTheAnnouncementDoesNotSteer) {
  for (const std::string& key : {keys::kLeft, keys::kRight}) {
    ChallengeRun run(9, 7, 5);
    run.g.keyboard.Press(key);
    ASSERT_EQ(run.Play(), Ended::kReturned);
    EXPECT_FALSE(run.won);
    EXPECT_EQ(run.g.s.headX, 320);  // still standing under the start bar when time ran out
    EXPECT_EQ(run.g.s.headY, 374);
  }
}

struct TrapCase {
  const char* what;
  std::vector<std::string> keys;
  int refusals;
  bool trapped;
};

class ChallengeTrap : public ::testing::TestWithParam<TrapCase> {};

// The head is shut in by red on all four sides.
TEST_P(ChallengeTrap, FourDirectionsRefusedEndTheStageAtOnce) {
  const TrapCase& c = GetParam();
  ChallengeRun run(12);
  run.atStart = [&] {
    run.ClearField();
    run.Head(300, 200, 0, -1);
    run.Enclose();
  };
  for (const std::string& k : c.keys) run.backend.Type(k);
  ASSERT_EQ(run.Play(), Ended::kReturned);
  EXPECT_FALSE(run.won);
  EXPECT_EQ(run.Tones(1500), c.refusals);
  EXPECT_EQ(RowOf(run.endScreen, 27, 24, 16) == "Time has expired", !c.trapped);
  if (c.trapped) {
    EXPECT_LT(run.endedAt, 1.0);
  } else {
    EXPECT_GE(run.endedAt, 30);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ChallengeTrap,
    ::testing::Values(
        TrapCase{"the four arrows", {keys::kUp, keys::kLeft, keys::kRight, keys::kDown}, 4, true},
        TrapCase{"Up four times", {keys::kUp, keys::kUp, keys::kUp, keys::kUp}, 4, false},
        TrapCase{"three arrows and command keys",
                 {keys::kUp, keys::kLeft, keys::kRight, "p", "c", "q", "h"},
                 3,
                 false}),
    test::CaseName());

// ---- The intermission

// The pixels lit outside text row 27, where the continue question stands alone.
int LitBesideRow27(const Screen& px) {
  const int top = 16 * 26;
  int lit = 0;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      lit += (y < top || y >= top + 16) && PixelOf(px, x, y) != 0;
  return lit;
}

// A stage lost at its first stop by a player of 5000 points, who places second in the top
// ten.
void LoseAtOnce(ChallengeRun& run) {
  run.player.score = 5000;
  run.atStart = [&run] { run.Trapped(); };
  run.WriteFile(kSavedGamesFile, "0\r\n");
  run.WriteFile(kTopTenFile, test::TopTenText({{"Max", 90000, 40}, {"Bea", 3000, 5}}));
  run.Answer("name", test::kNamePrompt, test::KeysOf("Ada"));
  run.Answer("new or over", test::kNewOrOver, {"a"});
  run.Answer("description", test::kDescriptionPrompt, test::KeysOf("Stage"));
}

struct SaveCase {
  const char* what;
  std::string answer;
  bool saves;
  bool topTen;
};

class SaveQuestion : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SaveQuestion, NoSkipsTheTopTenYesSavesAnyOtherKeySavesNothing) {
  const SaveCase& c = GetParam();
  ChallengeRun run(9);
  LoseAtOnce(run);
  run.Answer("save", test::kSaveQuestion, {c.answer});
  ASSERT_EQ(run.Play(), Ended::kReturned);
  std::vector<std::string> expected{"save"};
  if (c.saves) expected.insert(expected.end(), {"new or over", "description"});
  if (c.topTen) expected.push_back("name");
  expected.push_back("go on");
  EXPECT_EQ(run.log, expected);

  const std::string savedGames = run.FileText(kSavedGamesFile);
  if (c.saves) {
    EXPECT_EQ(savedGames, test::SavedGamesText({{"Stage", run.player}}));
    // Loaded back, the game keeps the stage's flag.
    Harness back;
    back.WriteFile(kSavedGamesFile, savedGames);
    const int listed = ReadSavedGameList(back.g);
    ASSERT_EQ(listed, 1);
    ASSERT_TRUE(LoadSavedGame(back.g, 1, 1, listed));
    EXPECT_EQ(back.g.s.players[1].ChallengeDone(9), 1);
    EXPECT_EQ(back.g.s.players[1], run.player);
  } else {
    EXPECT_EQ(savedGames, "0\r\n");
  }
  std::vector<Place> places{{"Max", 90000, 40}, {"Bea", 3000, 5}};
  if (c.topTen) {
    const Screen& notice = run.screens.at("name");
    EXPECT_EQ(RowOf(notice, 2, 36, 9), "PLAYER 1 ");
    EXPECT_EQ(RowOf(notice, 5, 25, 29), "Your current score places you");
    EXPECT_EQ(RowOf(notice, 6, 25, 27), " on the Top Ten Scoreboard.");
    places.insert(places.begin() + 1, Place{"Ada", 5000, 10});
    places.resize(10, Place{"", 0, 0});
    EXPECT_EQ(run.g.s.lastTopTenScore[1], 5000);
  } else {
    EXPECT_EQ(run.g.s.lastTopTenScore[1], 0);
  }
  EXPECT_EQ(run.FileText(kTopTenFile), test::TopTenText(places));
}

INSTANTIATE_TEST_SUITE_P(Answers, SaveQuestion,
                         ::testing::Values(SaveCase{"n", "n", false, false},
                                           SaveCase{"N", "N", false, false},
                                           SaveCase{"y", "y", true, true},
                                           SaveCase{"another key", "x", false, true}),
                         test::CaseName());

// A score above the last one offered but below all ten places: no notice, no table, and the
// score counts as offered.
TEST(Intermission, AScoreWithoutAPlaceLeavesOnlyTheContinueQuestion) {
  ChallengeRun run(9);
  LoseAtOnce(run);
  const std::string full = test::TopTenText(std::vector<Place>(10, Place{"Max", 90000, 40}));
  run.WriteFile(kTopTenFile, full);
  run.Answer("save", test::kSaveQuestion, {"x"});
  ASSERT_EQ(run.Play(), Ended::kReturned);
  EXPECT_EQ(run.log, (std::vector<std::string>{"save", "go on"}));
  const Screen& px = run.screens.at("go on");
  EXPECT_EQ(LitBesideRow27(px), 0);
  EXPECT_EQ(RowOf(px, 27), std::string(15, ' ') +
                               "Would you like to continue your game?   (Y or N)" +
                               std::string(17, ' '));
  EXPECT_EQ(run.g.s.lastTopTenScore[1], 5000);
  EXPECT_EQ(run.FileText(kTopTenFile), full);
}

struct TenthCase {
  const char* what;
  int tenth;  // the score of place 10; places 1 to 9 hold 90000
  bool placed;
};

class TenthPlace : public ::testing::TestWithParam<TenthCase> {};

// The score of 5000 against the last place of a full table: only above it does the notice
// come, with the name entry that writes it into place 10.
TEST_P(TenthPlace, OnlyAScoreAboveTheLastPlaceIsNoticedAndEntered) {
  const TenthCase& c = GetParam();
  ChallengeRun run(9);
  LoseAtOnce(run);
  std::vector<Place> places(9, Place{"Max", 90000, 40});
  places.push_back({"Lea", c.tenth, 3});
  run.WriteFile(kTopTenFile, test::TopTenText(places));
  run.Answer("save", test::kSaveQuestion, {"x"});
  ASSERT_EQ(run.Play(), Ended::kReturned);
  std::vector<std::string> expected{"save"};
  if (c.placed) {
    expected.push_back("name");
    EXPECT_EQ(RowOf(run.screens.at("name"), 5, 25, 29), "Your current score places you");
    places.back() = {"Ada", 5000, 10};
  } else {
    EXPECT_EQ(LitBesideRow27(run.screens.at("go on")), 0);  // no notice, no table
  }
  expected.push_back("go on");
  EXPECT_EQ(run.log, expected);
  EXPECT_EQ(run.FileText(kTopTenFile), test::TopTenText(places));
  EXPECT_EQ(run.g.s.lastTopTenScore[1], 5000);
}

INSTANTIATE_TEST_SUITE_P(Boundary, TenthPlace,
                         ::testing::Values(TenthCase{"one point above place 10", 4999, true},
                                           TenthCase{"equal to place 10", 5000, false}),
                         test::CaseName());

struct OfferedCase {
  const char* what;
  int lastOffered;
};

class ScoreOffered : public ::testing::TestWithParam<OfferedCase> {};

// The score of 5000 would place second, but no more than it has been offered already: no
// notice, no table, no name, and the mark stays where it was.
TEST_P(ScoreOffered, NoHigherThanTheLastOfferedIsNotOfferedAgain) {
  const OfferedCase& c = GetParam();
  ChallengeRun run(9);
  LoseAtOnce(run);
  run.g.s.lastTopTenScore[1] = c.lastOffered;
  const std::string table = run.FileText(kTopTenFile);
  run.Answer("save", test::kSaveQuestion, {"x"});
  ASSERT_EQ(run.Play(), Ended::kReturned);
  EXPECT_EQ(run.log, (std::vector<std::string>{"save", "go on"}));
  const Screen& px = run.screens.at("go on");
  EXPECT_EQ(LitBesideRow27(px), 0);
  EXPECT_EQ(run.g.s.lastTopTenScore[1], c.lastOffered);
  EXPECT_EQ(run.FileText(kTopTenFile), table);
}

INSTANTIATE_TEST_SUITE_P(Marks, ScoreOffered,
                         ::testing::Values(OfferedCase{"offered at the same score", 5000},
                                           OfferedCase{"offered at a higher score", 6000}),
                         test::CaseName());

struct GoOnCase {
  const char* what;
  std::string key;
  int lives;
};

class ContinueQuestion : public ::testing::TestWithParam<GoOnCase> {};

TEST_P(ContinueQuestion, NEndsThePlayersGameAnyOtherKeyGoesOn) {
  const GoOnCase& c = GetParam();
  ChallengeRun run(9);
  LoseAtOnce(run);
  run.Answer("save", test::kSaveQuestion, {"n"});
  run.Answer("go on", test::kGoOnQuestion, {c.key});
  ASSERT_EQ(run.Play(), Ended::kReturned);
  EXPECT_EQ(run.player.lives, c.lives);
  EXPECT_EQ(run.Row(27), std::string(80, ' '));  // the screen cleared after the answer
  EXPECT_EQ(run.platform.keyboard.Queued(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Answers, ContinueQuestion,
                         ::testing::Values(GoOnCase{"n", "n", 0}, GoOnCase{"N", "N", 0},
                                           GoOnCase{"y", "y", 3},
                                           GoOnCase{"Enter", keys::kEnter, 3},
                                           GoOnCase{"another key", "x", 3}),
                         test::CaseName());

// ---- In the game's turns

int titlesShown = 0;

// The title screen hands over two players at level 10 the first time, and ends the run the
// second time.
void TwoPlayersAtLevelTen(Game& g) {
  if (titlesShown++ > 0) throw ProgramExit{0};
  GameState& s = g.s;
  s.playerCount = 2;
  s.gameMode = 0;
  s.soundOn = 1;
  for (int n = 1; n <= 2; ++n) {
    PlayerRecord& p = s.players[n];
    p = PlayerRecord{};
    p.level = 10;
    p.lives = 2;
    p.score = 1000 * n;
    p.difficulty = 5;
    p.scoreFactor = 4.5;
    p.streakTime = 8;
    p.timeCap = 50;
  }
}

void LoseALife(Game& g) { --g.s.Player().lives; }

// Each player meets the stage on his own first turn, after the status screen of both, and
// neither meets it again in his second turn at the same level.
TEST(TwoPlayerGame, EachPlayerGetsTheStageOnceAfterTheStatusScreen) {
  titlesShown = 0;
  ChallengeRun run(9);
  run.Note("offer", test::Shows(10, 32, "CHALLENGE  STAGE"));
  run.Note("stage", test::Shows(27, 63, "Bonus:"));
  for (const char* n : {"1", "2"}) {
    run.Answer(std::string("status ") + n,
               test::Both(test::Shows(21, 34, "Game  Status"),
                          test::Shows(15, 35, std::string("Player  ") + n)),
               {" "});
  }
  const TurnOperations turns{TwoPlayersAtLevelTen, SetUpLevel, LoseALife};
  ASSERT_EQ(run.Play([&turns](Game& g) { RunMainLoop(g, turns); }), Ended::kProgramExit);
  std::vector<std::string> expected{"offer", "status 1", "stage", "save", "go on",
                                    "offer", "status 2", "stage", "save", "go on"};
  EXPECT_EQ(run.log, expected);
  EXPECT_EQ(titlesShown, 2);
  for (int n = 1; n <= 2; ++n) {
    EXPECT_EQ(run.g.s.players[n].ChallengeDone(9), 1) << n;
    EXPECT_EQ(run.g.s.players[n].lives, 0) << n;
  }
}

// The stage's snake runs from (100, 100) to (399, 100), over the row where the level then
// has a red line: the level's first run up from the start bar erases none of it, for the
// tail ring the stage filled is empty again.
TEST(AfterTheStage, TheLevelsFirstStepsEraseNothingOfTheStagesTrail) {
  ChallengeRun run(9);
  PlayerRecord& p = run.player;
  p.ChallengeDone(9) = 0;
  p.difficulty = 5;
  p.streakTime = 8;
  p.timeCap = 50;
  run.atStart = [&] {
    run.Head(100, 100, 1, 0);
    run.Pixel(400, 100);
    run.Trapped();
  };
  ASSERT_EQ(run.Play(SetUpLevel), Ended::kReturned);
  ASSERT_GT(run.startedAt, 0);  // the stage ran
  ASSERT_EQ(run.g.s.headX, 399);
  ASSERT_EQ(run.g.s.headY, 100);

  Game& g = run.g;
  g.video.ClearScreen();
  DrawPlayfield(g);
  g.video.DrawLine(2, 100, 638, 100, 1);
  Screen want = ScreenOf(g.video);
  for (int y = 393; y >= 374; --y) want[y * kScreenWidth + 320] = 14;
  for (int i = 0; i < 20; ++i) StepSnake(g);
  const Screen now = ScreenOf(g.video);
  int wrong = 0;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      if (PixelOf(now, x, y) != PixelOf(want, x, y) && ++wrong <= 5)
        ADD_FAILURE() << x << "," << y << ": " << PixelOf(now, x, y);
  EXPECT_EQ(g.s.headY, 374);
}

// Level 20's stage leaves boxSize 18, and the level drawn after it has boxes of up to 18
// pixels instead of its own 16.
TEST(GreenBoxesLevel, TheLevelAfterTheStageIsDrawnWithBoxSizeEighteen) {
  ChallengeRun run(10);
  PlayerRecord& p = run.player;
  p.ChallengeDone(10) = 0;
  p.difficulty = 5;
  p.streakTime = 8;
  p.timeCap = 50;
  ASSERT_EQ(run.Play(SetUpLevel), Ended::kReturned);
  ASSERT_GT(run.startedAt, 0);  // the stage ran
  EXPECT_EQ(p.ChallengeDone(10), 1);
  EXPECT_EQ(run.g.s.boxSize, 18);
  EXPECT_EQ(run.g.s.timeToBeat, 31);
  const Random before = run.g.random;
  DrawPlayfield(run.g);
  const Screen level = ScreenOf(run.g.video);
  for (const int size : {18, 16}) {
    Harness ref;
    ref.g.s.currentPlayer = 1;
    ref.g.s.players[1].level = 20;
    ref.g.s.boxSize = size;
    ref.g.random = before;
    DrawPlayfield(ref.g);
    EXPECT_EQ(ScreenOf(ref.g.video) == level, size == 18) << size;
  }
}

}  // namespace
}  // namespace kelmo
