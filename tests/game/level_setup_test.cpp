#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "game/level_setup.h"
#include "platform/palette.h"
#include "tests/support/harness.h"

namespace kelmo {
namespace {

using test::Ended;
using test::Harness;

constexpr Rgb kLevelRed{55, 0, 0};
constexpr Rgb kBlack{0, 0, 0};

// Player 1 of a one-player game, with the fields the difficulty screen sets.
PlayerRecord& SetPlayer(Harness& h, int level, int difficulty = 5, int streak = 0) {
  GameState& s = h.g.s;
  s.currentPlayer = 1;
  s.playerCount = 1;
  PlayerRecord& p = s.Player();
  p.level = level;
  p.lives = 10;
  p.difficulty = difficulty;
  p.scoreFactor = difficulty - 0.5;
  p.streakTime = 13 - difficulty;
  p.timeCap = 75 - 5 * difficulty;
  p.winStreak = streak;
  return p;
}

// Runs SetUpLevel. A challenge stage, played without a key, runs out of time and ends in its
// intermission, where the player declines to save and goes on.
void RunSetUp(Harness& h) {
  std::function<void(double, const Platform&)> watch = h.backend.watch;
  h.backend.watch = [&h, watch](double model, const Platform& p) {
    if (watch) watch(model, p);
    if (!h.backend.ScriptDone() || p.keyboard.Queued() != 0) return;
    // The printed text, cheaper than reading pixels at every hand-over of time.
    if (p.video.RowText(27, 18, 33) == "Would you like to save your game?") h.backend.Type("n");
    if (p.video.RowText(27, 16, 37) == "Would you like to continue your game?") h.backend.Type("y");
  };
  ASSERT_EQ(h.Run(SetUpLevel), Ended::kReturned);
  h.backend.watch = watch;
}

struct TimeCase {
  int difficulty, streak, timeToBeat;
};

TEST(SetUpLevel, TimeLimitGrowsWithTheStreakUpToTheCeiling) {
  const TimeCase cases[] = {
      {5, 0, 31},  {1, 2, 60},  // 71, cut to 70 by timeCap and to 60 by the overall ceiling
      {9, 10, 30},              // 55, cut to 30 by timeCap
      {3, 2, 59},               // just under the ceiling
      {4, 3, 55},               // 62: timeCap
      {7, 3, 40},               // 41: timeCap
  };
  for (const TimeCase& c : cases) {
    Harness h;
    SetPlayer(h, 1, c.difficulty, c.streak);
    RunSetUp(h);
    EXPECT_EQ(h.g.s.timeToBeat, c.timeToBeat) << c.difficulty << " streak " << c.streak;
  }
}

struct Difficulty {
  int d, base, step, ceiling;
};

TEST(SetUpLevel, TimeLimitByDifficultyBaseStepAndCeiling) {
  const Difficulty table[] = {{1, 47, 12, 60}, {2, 43, 11, 60}, {3, 39, 10, 60},
                              {4, 35, 9, 55},  {5, 31, 8, 50},  {6, 27, 7, 45},
                              {7, 23, 6, 40},  {8, 19, 5, 35},  {9, 15, 4, 30}};
  for (const Difficulty& row : table) {
    for (const int streak : {0, 1, 40}) {
      Harness h;
      SetPlayer(h, 7, row.d, streak);
      RunSetUp(h);
      EXPECT_EQ(h.g.s.timeToBeat, std::min(row.base + streak * row.step, row.ceiling))
          << "difficulty " << row.d << " streak " << streak;
    }
  }
}

TEST(SetUpLevel, PracticeGivesTwoMinutesAndSaysSo) {
  // Right after start-up the difficulty fields are 0, and with them timeCap.
  for (const int difficulty : {0, 9}) {
    Harness h;
    SetPlayer(h, 1, difficulty, 3);
    if (difficulty == 0) h.g.s.Player() = PlayerRecord{.level = 1, .lives = 1};
    h.g.s.gameMode = kPracticeMode;
    RunSetUp(h);
    EXPECT_EQ(h.g.s.timeToBeat, 120) << difficulty;
    EXPECT_EQ(h.Row(10, 32, 16), " Practice  Mode ");
    EXPECT_EQ(h.CellColour(10, 33), 12);
    EXPECT_EQ(h.platform.video.TextColour(), 14);
  }
  Harness normal;
  SetPlayer(normal, 1);
  RunSetUp(normal);
  EXPECT_EQ(normal.Row(10), std::string(80, ' '));
}

TEST(SetUpLevel, ClampsANegativeScoreAndResetsTheLevelCounters) {
  for (const auto& [before, after] : std::vector<std::pair<int, int>>{{-500, 0}, {0, 0}, {7, 7}}) {
    Harness h;
    PlayerRecord& p = SetPlayer(h, 3);
    p.score = before;
    p.heldTime = 99;
    h.g.s.moveCount = 12;
    RunSetUp(h);
    EXPECT_EQ(p.score, after) << before;
    EXPECT_EQ(p.heldTime, 0);
    EXPECT_EQ(h.g.s.moveCount, 0);
  }
}

TEST(SetUpLevel, OneHeartMarkPerHeartUpToFourteen) {
  for (const auto& [hearts, marks] :
       std::vector<std::pair<int, int>>{{0, 0}, {3, 3}, {14, 14}, {15, 14}, {20, 14}}) {
    Harness h;
    SetPlayer(h, 2).hearts = hearts;
    h.g.s.heartMarks = "old";
    RunSetUp(h);
    EXPECT_EQ(h.g.s.heartMarks, std::string(static_cast<std::size_t>(marks), '\3')) << hearts;
  }
}

TEST(SetUpLevel, TheLevelsRedIsInEntriesOneAndFifteen) {
  Harness h;
  SetPlayer(h, 4);
  RunSetUp(h);
  const Palette& palette = h.platform.video.CurrentPalette();
  EXPECT_EQ(palette[1], kLevelRed);
  EXPECT_EQ(palette[15], kLevelRed);
}

struct SizeCase {
  int level, boxSize, tailLength;
};

TEST(SetUpLevel, BoxesShrinkAndTheTailGrowsWithTheLevel) {
  // A damaged saved game's level below 1 is played as level 1.
  const SizeCase cases[] = {{1, 27, 80},    {5, 23, 400},   {10, 18, 800},  {12, 16, 960},
                            {13, 16, 1040}, {28, 16, 2240}, {29, 16, 2290}, {100, 16, 2290},
                            {0, 27, 80},    {-5, 27, 80}};
  for (const SizeCase& c : cases) {
    Harness h;
    PlayerRecord& p = SetPlayer(h, c.level);
    p.challengeDone.fill(1);
    RunSetUp(h);
    EXPECT_EQ(h.g.s.boxSize, c.boxSize) << c.level;
    EXPECT_EQ(h.g.s.tailLength, c.tailLength) << c.level;
    EXPECT_EQ(p.level, std::max(c.level, 1));
  }
}

TEST(SetUpLevel, ClearsTheTailRingOfTheNewLength) {
  Harness h;
  GameState& s = h.g.s;
  s.tailX.fill(7);
  s.tailY.fill(7);
  s.tailNewIndex = 5;
  SetPlayer(h, 3);
  RunSetUp(h);
  for (int i = 1; i <= 240; ++i) ASSERT_TRUE(s.tailX[i] == 0 && s.tailY[i] == 0) << i;
  EXPECT_EQ(s.tailNewIndex, 241);  // the next step stores its point in slot 1
}

// What the screen showed in the middle of the announcement, and until when it showed it.
struct Announcement {
  std::string row10, row12;
  int colour = -1;
  double until = 0;
};

// Runs SetUpLevel and keeps what is shown 1.5 s into it.
Announcement SetUpWatched(Harness& h, int nameColumn, std::size_t nameLength) {
  Announcement seen;
  h.backend.watch = [&](double model, const Platform&) {
    if (h.platform.video.RowText(10, 32, 16) == "CHALLENGE  STAGE") seen.until = model;
    if (model < 1.5 || seen.colour >= 0) return;
    seen.row10 = h.Row(10, 31, 18);
    seen.row12 = h.Row(12, nameColumn - 1, static_cast<int>(nameLength) + 2);
    seen.colour = h.CellColour(10, 32);
  };
  RunSetUp(h);
  h.backend.watch = nullptr;
  return seen;
}

struct ThemeCase {
  const char* what;
  int level;
  std::string name;
  int column;
};

class ChallengeOffer : public ::testing::TestWithParam<ThemeCase> {};
void PrintTo(const ThemeCase& c, std::ostream* os) { *os << c.what; }

TEST_P(ChallengeOffer, AnnouncesTheThemeOnceThenTheLevelHasItsOwnTime) {
  const ThemeCase& c = GetParam();
  const int theme = c.level / 10 + 8;
  Harness h;
  PlayerRecord& p = SetPlayer(h, c.level, 5, 1);
  p.heldTime = 5;
  const Announcement seen = SetUpWatched(h, c.column, c.name.size());
  EXPECT_EQ(seen.row10, " CHALLENGE  STAGE ");
  EXPECT_EQ(seen.colour, 14);
  EXPECT_EQ(seen.row12, " " + c.name + " ");
  EXPECT_GE(seen.until, 2.99);
  EXPECT_LT(seen.until, 3.1);
  // The stage has been played and its screen cleared; the level keeps its own limit.
  EXPECT_GT(h.g.clock.Model(), 30.0);
  EXPECT_EQ(h.Row(10), std::string(80, ' '));
  EXPECT_EQ(h.g.s.stageTheme, theme);
  EXPECT_EQ(h.g.s.timeToBeat, 39);
  EXPECT_EQ(p.heldTime, 0);
  for (int t = 9; t <= 16; ++t) EXPECT_EQ(p.ChallengeDone(t), t == theme ? 1 : 0) << t;
  EXPECT_EQ(h.platform.video.CurrentPalette()[1], kLevelRed);
  EXPECT_EQ(h.platform.video.CurrentPalette()[15], kLevelRed);
}

INSTANTIATE_TEST_SUITE_P(
    Themes, ChallengeOffer,
    ::testing::Values(ThemeCase{"red spots", 10, "Red Spots Before Your Eyes", 27},
                      ThemeCase{"green boxes", 20, "Invasion of the Green Boxes", 26},
                      ThemeCase{"dark land", 30, "   Dark Land", 32},
                      ThemeCase{"infinite tail", 40, "The Infinite Tail", 32},
                      ThemeCase{"backwards land", 50, " Backwards Land", 32},
                      ThemeCase{"death", 60, "Death is All Around", 31},
                      ThemeCase{"anywhere", 70, "You Could End Up Anywhere", 27},
                      ThemeCase{"multi function", 80, "Attack of the Multi-Function Boxes", 23}),
    test::CaseName{});

TEST(SetUpLevel, NoChallengeAtOtherLevels) {
  for (const int level : {9, 11, 15, 90, 100}) {
    Harness h;
    PlayerRecord& p = SetPlayer(h, level);
    RunSetUp(h);
    EXPECT_LT(h.g.clock.Model(), 0.01) << level;
    EXPECT_EQ(p.challengeDone, (std::array<int, 8>{})) << level;
  }
}

TEST(SetUpLevel, AKeyEndsTheAnnouncementEarly) {
  Harness h;
  SetPlayer(h, 10);
  h.backend.TypeAt(1.0, "x");
  const Announcement seen = SetUpWatched(h, 27, 26);
  EXPECT_GE(seen.until, 0.95);
  EXPECT_LT(seen.until, 1.1);
  EXPECT_EQ(h.g.s.Player().ChallengeDone(9), 1);
}

TEST(SetUpLevel, ASecondArrivalAtAChallengeLevelBringsNothing) {
  Harness h;
  PlayerRecord& p = SetPlayer(h, 10);
  RunSetUp(h);
  p.level = 11;
  RunSetUp(h);
  p.level = 10;
  h.platform.video.ClearScreen();
  h.platform.video.PrintAt(3, 3, "marker");
  const std::vector<std::uint8_t> before = h.Pixels();
  const double start = h.g.clock.Model();
  RunSetUp(h);
  EXPECT_EQ(h.g.clock.Model(), start) << "no announcement held";
  EXPECT_TRUE(h.Pixels() == before) << "nothing shown, no stage played";
  EXPECT_EQ(h.g.s.timeToBeat, 31);

  // The flags are each player's own: the second player still gets his offer.
  h.g.s.currentPlayer = 2;
  h.g.s.players[2] = p;
  h.g.s.players[2].challengeDone.fill(0);
  const Announcement seen = SetUpWatched(h, 27, 26);
  EXPECT_EQ(seen.row10, " CHALLENGE  STAGE ");
  EXPECT_EQ(h.g.s.players[2].ChallengeDone(9), 1);
}

TEST(SetUpLevel, DarkLandHidesTheRedOnlyForItsStage) {
  Harness h;
  SetPlayer(h, 30);
  // Every hand-over of time: the announcement shows red; the stage, whose snake only runs up
  // to the start bar and stands there until the time is up, shows black until it is lost.
  int announced = 0;
  int dark = 0;
  bool lost = false;
  h.backend.watch = [&](double, const Platform& p) {
    const Palette& palette = p.video.CurrentPalette();
    lost = lost || p.video.RowText(28, 27, 10) == "You lose!!";
    if (p.video.RowText(10, 32, 16) == "CHALLENGE  STAGE") {
      ++announced;
      EXPECT_EQ(palette[1], kLevelRed);
      EXPECT_EQ(palette[15], kLevelRed);
    } else if (!lost) {
      ++dark;
      EXPECT_EQ(palette[1], kBlack);
      EXPECT_EQ(palette[15], kBlack);
    } else {
      EXPECT_EQ(palette[1], kLevelRed);  // a lost stage makes them red again
    }
  };
  RunSetUp(h);
  h.backend.watch = nullptr;
  EXPECT_GT(announced, 0);
  EXPECT_GT(dark, 0);
  EXPECT_TRUE(lost);
  EXPECT_EQ(h.platform.video.CurrentPalette()[1], kLevelRed);
  EXPECT_EQ(h.platform.video.CurrentPalette()[15], kLevelRed);

  // And for the levels after it, stage or not.
  for (const int level : {30, 31}) {
    h.g.s.Player().level = level;
    RunSetUp(h);
    EXPECT_EQ(h.platform.video.CurrentPalette()[1], kLevelRed) << level;
    EXPECT_EQ(h.platform.video.CurrentPalette()[15], kLevelRed) << level;
  }
}

}  // namespace
}  // namespace kelmo
