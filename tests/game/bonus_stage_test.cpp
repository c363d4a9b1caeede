// The bonus stage: its screen and seven numbers, collecting one or none, and what it leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/bonus_box.h"
#include "game/bonus_stage.h"
#include "tests/game/stage_fixture.h"

namespace kelmo {
namespace {

using test::Ended;
using test::GlyphTops;
using test::Harness;
using test::Point;
using test::RowOf;
using test::Screen;
using test::ShownNumber;
using test::ShownNumbers;
using test::StageLook;
using test::StagePlayer;

TEST(BonusStage, BuildsRedBoxesSevenMagentaNumbersAndAClosedFrame) {
  Harness h;
  StagePlayer(h, 40, 11, 5);
  StageLook look(h);
  look.atStart = [&] { test::TrapHead(h); };
  ASSERT_EQ(h.Run(PlayBonusStage), Ended::kReturned);
  test::ExpectStageScreen(look, 11, 16, 9);
  EXPECT_EQ(RowOf(look.startScreen, 27, 63, 11), "Bonus: 0   ");
}

// A key that ended "Prepare for Bonus Stage" is still queued when the stage is built; it
// must not steer the snake at its first stop.
TEST(BonusStage, AKeyLeftFromTheWinDoesNotSteer) {
  for (const std::string& key : {keys::kLeft, keys::kRight}) {
    Harness h;
    StagePlayer(h, 40, 11, 5);
    h.g.keyboard.Press(key);
    ASSERT_EQ(h.Run(PlayBonusStage), Ended::kReturned);
    EXPECT_EQ(h.g.s.bonus, 0);
    EXPECT_EQ(h.g.s.headX, 320);  // still standing under the start bar when time ran out
    EXPECT_EQ(h.g.s.headY, 374);
  }
}

struct Difficulty {
  const char* what;
  int difficulty;
  int high;
};

class BonusNumbers : public ::testing::TestWithParam<Difficulty> {};

// Over many layouts: seven numbers on seven rows, each collected for the value it shows.
TEST_P(BonusNumbers, SevenRowsAndValuesUpToTheDifficulty) {
  const Difficulty& d = GetParam();
  std::set<int> rows;
  std::set<int> columns;
  int lowest = d.high;
  int highest = 0;
  for (int seed = 1; seed <= 100; ++seed) {
    SCOPED_TRACE(seed);
    Harness h;
    PlayerRecord& p = StagePlayer(h, 40, seed, d.difficulty);
    p.score = 1000;
    const int colour = 3 + seed % 7;
    StageLook look(h);
    look.atStart = [&] {
      const std::map<int, Point> tops = GlyphTops(look.startScreen, 3, 9);
      ASSERT_EQ(tops.count(colour), 1u);
      test::HeadOnto(h.g.s, tops.at(colour));
    };
    ASSERT_EQ(h.Run(PlayBonusStage), Ended::kReturned);
    const std::vector<ShownNumber> shown = ShownNumbers(look.startScreen, 3, 9);
    ASSERT_EQ(shown.size(), 7u);
    std::set<int> colours;
    std::set<int> rowsHere;
    for (const ShownNumber& n : shown) {
      colours.insert(n.colour);
      rowsHere.insert(n.row);
      const int value = std::stoi(n.digits);
      EXPECT_GE(value, 100);
      EXPECT_LE(value, d.high);
      EXPECT_GE(n.row, 2);
      EXPECT_LE(n.row, 22);
      const int column = n.column - 1;  // the sign's place
      EXPECT_GE(column, 3);
      EXPECT_LE(column, 71);
      EXPECT_EQ(RowOf(look.startScreen, n.row, column, 1), " ");
      lowest = std::min(lowest, value);
      highest = std::max(highest, value);
      rows.insert(n.row);
      columns.insert(column);
      if (n.colour == colour) {
        EXPECT_EQ(h.g.s.bonus, value);
        EXPECT_EQ(p.score, 1000 + value);
      }
    }
    EXPECT_EQ(colours.size(), 7u);
    EXPECT_EQ(rowsHere.size(), 7u);
  }
  // The ends are reached: 700 numbers spread over the whole range.
  EXPECT_LT(lowest, 100 + d.high / 50);
  EXPECT_GT(highest, d.high - d.high / 50);
  EXPECT_EQ(*rows.begin(), 2);
  EXPECT_EQ(*rows.rbegin(), 22);
  EXPECT_EQ(*columns.begin(), 3);
  EXPECT_EQ(*columns.rbegin(), 71);
}

INSTANTIATE_TEST_SUITE_P(Difficulties, BonusNumbers,
                         ::testing::Values(Difficulty{"difficulty 1: 100 to 2099", 1, 2099},
                                           Difficulty{"difficulty 9: 100 to 18099", 9, 18099}),
                         test::CaseName());

// After the 281 boxes' draws, each number is its value, its column and its rows, drawn in
// that order.
TEST(BonusStage, EachNumberFromItsValueColumnAndRowDrawsInOrder) {
  constexpr int kDifficulty = 5;
  for (int seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    Harness h;
    StagePlayer(h, 40, seed, kDifficulty);
    StageLook look(h);
    look.atStart = [&] { test::TrapHead(h); };
    ASSERT_EQ(h.Run(PlayBonusStage), Ended::kReturned);
    std::map<int, ShownNumber> shown;
    for (const ShownNumber& n : ShownNumbers(look.startScreen, 3, 9)) shown[n.colour] = n;
    ASSERT_EQ(shown.size(), 7u);

    Random replay;
    replay.Randomize(seed);
    for (int i = 0; i < 281 * 4; ++i) replay.Rnd();
    const auto draw = [&replay](double n) {
      return static_cast<int>(std::floor(replay.Rnd() * n));
    };
    std::set<int> rows;
    for (int n = 3; n <= 9; ++n) {
      const int value = draw(kDifficulty * 2000) + 100;
      const int column = draw(69) + 3;
      int row = 0;
      do {
        row = draw(21) + 2;
      } while (rows.count(row) != 0);
      rows.insert(row);
      EXPECT_EQ(shown[n].digits, std::to_string(value)) << n;
      EXPECT_EQ(shown[n].column - 1, column) << n;  // the sign's place
      EXPECT_EQ(shown[n].row, row) << n;
    }
  }
}

enum class Way { kGlyph, kColourAhead, kTimeOut, kTrapped };

struct Ending {
  const char* what;
  Way way;
  int colour;  // the number run into, or the colour put ahead
  bool collected;
  bool byClock;       // ended by the time limit
  int score = 50000;  // before the stage
};

class BonusEnding : public ::testing::TestWithParam<Ending> {};

// A player at level 40 goes on at 41 however the stage ends, with the bonus it gave, as far as
// a score can go.
TEST_P(BonusEnding, LevelUpScoreAndBonusAndAClearScreen) {
  const Ending& c = GetParam();
  constexpr double kSeed = 11;
  Harness h;
  PlayerRecord& p = StagePlayer(h, 40, kSeed, 5);
  p.score = c.score;
  GameState& s = h.g.s;
  StageLook look(h);
  std::optional<ShownNumber> number;
  look.atStart = [&] {
    Video& v = h.g.video;
    if (c.way == Way::kGlyph) {
      for (const ShownNumber& n : ShownNumbers(look.startScreen, 3, 9))
        if (n.colour == c.colour) number = n;
      const std::map<int, Point> tops = GlyphTops(look.startScreen, c.colour, c.colour);
      ASSERT_EQ(tops.size(), 1u);
      const Point top = tops.begin()->second;
      // Down a lane from above, through the black top of the number's cell.
      const int cellTop = top.y / 16 * 16;
      ASSERT_GT(top.y, cellTop);
      v.FillBox(top.x, cellTop - 12, top.x, top.y - 1, 0);
      s.headX = top.x;
      s.headY = cellTop - 12;
      s.stepX = 0;
      s.stepY = 1;
    } else if (c.way == Way::kColourAhead) {
      v.SetPixel(s.headX, s.headY - 1, c.colour);
    }
  };
  if (c.way == Way::kGlyph) {
    // Keys pressed while the snake runs stay queued until the stage ends.
    h.backend.TypeAt(0.005, "x");
    h.backend.TypeAt(0.01, keys::kLeft);
  }
  if (c.way == Way::kTrapped) {
    s.blockedDown = s.blockedLeft = s.blockedRight = 1;
    h.backend.Type(keys::kUp);
  }
  look.Note("collected", [](const Video& v) {
    const std::string t = v.RowText(27, 70, 2);
    return t[0] == ' ' && std::isdigit(static_cast<unsigned char>(t[1]));
  });
  look.Note("no bonus", test::Shows(28, 27, " No Bonus!!"));
  ASSERT_EQ(h.Run(PlayBonusStage), Ended::kReturned);
  ASSERT_TRUE(h.backend.ScriptDone());

  const char* end = c.collected ? "collected" : "no bonus";
  ASSERT_EQ(look.seenAt.count(end), 1u);
  EXPECT_EQ(look.seenAt.count(c.collected ? "no bonus" : "collected"), 0u);
  const double endedAfter = look.seenAt[end] - look.startedAt;
  int bonus = 0;
  if (c.way == Way::kGlyph) {
    ASSERT_TRUE(number);
    bonus = std::stoi(number->digits);
  }
  if (c.byClock) {
    EXPECT_GT(endedAfter, 29);
    EXPECT_LT(endedAfter, 31);
  } else {
    // The way there and a refused turn's tone at most (0.11 s), not a moment longer.
    EXPECT_LT(endedAfter, 0.2);
  }
  const Screen& last = look.seen[end];
  if (c.collected) {
    const std::string shown = " " + std::to_string(bonus) + " ";
    EXPECT_EQ(RowOf(last, 27, 70, 8), shown + std::string(8 - shown.size(), ' '));
  } else {
    EXPECT_EQ(RowOf(last, 28, 27, 11), " No Bonus!!");
  }
  EXPECT_EQ(s.bonus, bonus);
  EXPECT_NEAR(h.g.clock.Model() - look.seenAt[end], 4.0, 0.01);
  EXPECT_EQ(h.g.keyboard.Queued(), 0u);
  EXPECT_EQ(p.level, 41);
  EXPECT_EQ(p.score, std::min<long long>(static_cast<long long>(c.score) + bonus, INT_MAX));
  EXPECT_EQ(p.lives, 3);
  EXPECT_EQ(s.blockedUp + s.blockedDown + s.blockedLeft + s.blockedRight, 0);
  const Screen px = h.Pixels();
  EXPECT_EQ(std::count(px.begin(), px.end(), 0), kScreenWidth * kScreenHeight);
  EXPECT_EQ(h.g.video.CurrentPalette(), kStartingPalette);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, BonusEnding,
    ::testing::Values(
        Ending{"a glyph pixel collects its number", Way::kGlyph, 6, true, false},
        Ending{"a bonus past the top of int stops there", Way::kGlyph, 6, true, false,
               INT_MAX - 99},
        Ending{"colour 2 ahead ends it with nothing", Way::kColourAhead, 2, true, false},
        Ending{"colour 11 ahead likewise", Way::kColourAhead, 11, true, false},
        Ending{"the tail only stops the snake", Way::kColourAhead, 14, false, true},
        Ending{"no number within 30 seconds", Way::kTimeOut, 0, false, true},
        Ending{"trapped with three refusals carried in", Way::kTrapped, 0, false, false}),
    test::CaseName());

}  // namespace
}  // namespace kelmo
