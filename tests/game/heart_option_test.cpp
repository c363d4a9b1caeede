// Spending a heart at a stop: the option screen, two lives, or one life and the passageway.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "game/heart_option.h"
#include "game/hearts.h"
#include "game/play_level.h"
#include "game/status_bar.h"
#include "game/stop.h"
#include "platform/music.h"
#include "tests/game/snake_stage.h"
#include "tests/game/stage_fixture.h"

namespace kelmo {
namespace {

using test::CellColourOf;
using test::Ended;
using test::Harness;
using test::RowOf;
using test::Screen;
using test::StageLook;

// The snake stopped at a red pixel in a level of 7, ten seconds of it gone when the player
// presses H at 20 s.
struct HeartStop : test::Stage {
  HeartStop(int hearts, int heartsUsed) : Stage(100, 100, 1, 0) {
    GameState& s = g.s;
    PlayerRecord& p = s.Player();
    p.level = 7;
    p.score = 12345;
    p.wins = p.winStreak = 4;
    p.losses = 2;
    p.hearts = hearts;
    p.heartsUsed = heartsUsed;
    s.boxSize = 21;
    s.tailLength = 560;
    s.heartMarks.assign(static_cast<std::size_t>(std::min(hearts, 14)), '\3');
    s.timeToBeat = 40;
    Pixel(101, 100, 1);
    g.clock.Spend(20);
    s.lastTick = 20;
    s.startTime = 10;
    s.elapsed = 10;
    DrawStatusBar(g);
    backend.Type("h");
  }
  Ended Stop() {
    return Run([&](Game& game) { outcome = HandleStop(game, play); });
  }
  StopOutcome outcome{};
};

std::string Padded(const std::string& text) { return text + std::string(79 - text.size(), ' '); }

TEST(HeartOption, ShowsItsTwoOptionsOnClearedStatusRows) {
  HeartStop h(2, 0);
  h.g.video.PrintAt(29, 1, std::string(79, '#'), false);  // whatever the rows held
  StageLook look(h);
  look.Note("options", test::Shows(26, 5, "Select Heart Option:"));
  h.backend.TypeAt(21, "x");
  ASSERT_EQ(h.Stop(), Ended::kReturned);
  ASSERT_EQ(look.seen.count("options"), 1u);
  const Screen& px = look.seen["options"];
  EXPECT_EQ(RowOf(px, 26, 1, 79), Padded("    Select Heart Option:  1 - Increase Life by 2"));
  EXPECT_EQ(RowOf(px, 27, 1, 79),
            Padded(std::string(26, ' ') + "2 - Enter Secret Passageway to Other Levels"));
  EXPECT_EQ(RowOf(px, 28, 1, 79), Padded(std::string(30, ' ') + "and Increase Life by 1"));
  EXPECT_EQ(RowOf(px, 29, 1, 79), Padded(""));
  EXPECT_EQ(CellColourOf(px, 26, 27), 12);
  EXPECT_EQ(CellColourOf(px, 27, 27), 12);
  for (const auto& [row, column] :
       std::vector<std::pair<int, int>>{{26, 5}, {26, 29}, {27, 29}, {28, 31}})
    EXPECT_EQ(CellColourOf(px, row, column), 14) << row << "," << column;
  EXPECT_EQ(h.g.video.TextColour(), 14);
}

struct Spend {
  const char* what;
  int hearts;
  std::string key;
  int lives;  // afterwards, from 3
  int heartsLeft;
  int marks;
};

class HeartSpent : public ::testing::TestWithParam<Spend> {};

// "1" gives two lives for a heart, any other key closes the screen; either way the status bar
// comes back and the level's clock goes on from where it stood.
TEST_P(HeartSpent, OneGivesTwoLivesAnyOtherKeyNothing) {
  const Spend& c = GetParam();
  HeartStop h(c.hearts, 1);
  h.backend.TypeAt(27.5, c.key);
  ASSERT_EQ(h.Stop(), Ended::kReturned);
  EXPECT_EQ(h.outcome, StopOutcome::kNextPass);  // the stop is handled again
  const GameState& s = h.g.s;
  const PlayerRecord& p = s.Player();
  EXPECT_EQ(p.lives, c.lives);
  EXPECT_EQ(p.hearts, c.heartsLeft);
  EXPECT_EQ(p.heartsUsed, 1 + c.hearts - c.heartsLeft);
  EXPECT_EQ(s.heartMarks, std::string(static_cast<std::size_t>(c.marks), '\3'));
  EXPECT_EQ(p.level, 7);
  EXPECT_EQ(p.score, 12345);
  EXPECT_EQ(p.wins, 4);
  EXPECT_EQ(p.losses, 2);
  // The 7.5 seconds the screen was open do not count: still 10 s gone of the level.
  EXPECT_EQ(s.startTime, 17);

  // The status rows show the status bar of the new standing and nothing else.
  Harness ref;
  ref.g.s = s;
  ref.g.video.SetTextColour(14);
  DrawStatusBar(ref.g);
  const Screen shown = h.Pixels(), want = ref.Pixels();
  for (int row = 26; row <= 29; ++row) EXPECT_EQ(RowOf(shown, row), RowOf(want, row)) << row;
  EXPECT_TRUE(std::equal(shown.begin() + 400 * kScreenWidth, shown.end(),
                         want.begin() + 400 * kScreenWidth));
  EXPECT_EQ(RowOf(shown, 28, 63, 15), std::string(static_cast<std::size_t>(c.marks), '\3') +
                                          std::string(static_cast<std::size_t>(15 - c.marks), ' '));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, HeartSpent,
    ::testing::Values(Spend{"1 spends the last heart, and the H hint goes", 1, "1", 5, 0, 0},
                      Spend{"1 with three hearts leaves two marks", 3, "1", 5, 2, 2},
                      Spend{"1 with sixteen hearts still leaves fourteen marks", 16, "1", 5, 15,
                            14},
                      Spend{"x keeps the heart", 2, "x", 3, 2, 2},
                      Spend{"3 keeps it", 2, "3", 3, 2, 2},
                      Spend{"an arrow keeps it", 2, keys::kUp, 3, 2, 2}),
    test::CaseName());

struct Passage {
  const char* what;
  bool hitNumber;  // of colour 3; otherwise the time runs out
};

class HeartForPassage : public ::testing::TestWithParam<Passage> {};

// "2": one life and the passageway for a heart, and the level ends with neither a win nor a
// loss.
TEST_P(HeartForPassage, TwoGivesALifeAndThePassagewayAndEndsTheLevel) {
  const Passage& c = GetParam();
  HeartStop h(2, 0);
  h.g.random.Randomize(5);
  h.backend.Type("2");
  StageLook look(h);
  std::string digits;
  look.atStart = [&] {
    for (const test::ShownNumber& n : test::ShownNumbers(look.startScreen, 3, 11))
      if (n.colour == 3) digits = n.digits;
    if (c.hitNumber) test::HeadOnto(h.g.s, test::GlyphTops(look.startScreen, 3, 3).at(3));
  };
  look.Note("lose", test::Shows(28, 27, "You lose!!"));
  ASSERT_EQ(h.Stop(), Ended::kReturned);
  EXPECT_EQ(h.outcome, StopOutcome::kOver);
  ASSERT_GE(look.startedAt, 0);
  const GameState& s = h.g.s;
  const PlayerRecord& p = s.Player();
  EXPECT_EQ(p.lives, 4);
  EXPECT_EQ(p.hearts, 1);
  EXPECT_EQ(p.heartsUsed, 1);
  EXPECT_EQ(s.heartMarks, "\3");
  EXPECT_EQ(p.score, 12345);
  EXPECT_EQ(p.wins, 4);
  EXPECT_EQ(p.winStreak, 4);
  EXPECT_EQ(p.losses, 2);
  EXPECT_EQ(s.gameMode, 0);
  EXPECT_EQ(look.seenAt.count("lose"), c.hitNumber ? 0u : 1u);
  if (c.hitNumber) {
    ASSERT_FALSE(digits.empty());
    EXPECT_EQ(p.level, std::stoi(digits));
    EXPECT_NE(p.level, 7);
  } else {
    EXPECT_EQ(p.level, 7);
  }
  EXPECT_EQ(h.Tunes(sounds::kWinTune), 0);
  EXPECT_EQ(h.Tunes(sounds::kLoseTune), 0);
}

INSTANTIATE_TEST_SUITE_P(Endings, HeartForPassage,
                         ::testing::Values(Passage{"a number reached", true},
                                           Passage{"the time runs out", false}),
                         test::CaseName());

}  // namespace
}  // namespace kelmo
