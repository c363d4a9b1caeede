/*
 * Drives the difficulty screen with scripted keys, directly to check the player's record and
 * through the title menus to check what is drawn. A digit from 1 to 9 is shown and needs
 * confirming; n or N brings the prompt back, and another key accepts it and sets four fields of
 * the current player's record. A run either returns or ends with the script used up while the
 * program still waits for a key.
 */
#include "shell/difficulty.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/reset_player.h"
#include "shell/title_menus.h"
#include "tests/support/harness.h"

namespace kelmo {
namespace {

using test::Ended;
using test::Harness;

void TypeKeys(Harness& h, const std::vector<std::string>& keys) {
  for (const std::string& k : keys) h.backend.Type(k);
}

// In the rows below, the last three values follow from the difficulty d as d - 0.5, 13 - d and 75
// - 5d. For 3 that is 2.5, 10 and 60.
struct Choice {
  std::vector<std::string> keys;
  int difficulty;
  double scoreFactor;
  int streakTime;
  int timeCap;
};

TEST(SelectDifficulty, TheAcceptedDigitSetsTheFourFields) {
  // In the first row 7 is turned down with n and 3 taken with Enter. In the last, the second n
  // meets the digit prompt, not the confirmation, and is ignored.
  const Choice choices[] = {
      {{"7", "n", "3", keys::kEnter}, 3, 2.5, 10, 60},
      {{"9", "N", "1", "y"}, 1, 0.5, 12, 70},
      {{"5", " "}, 5, 4.5, 8, 50},
      {{"0", "x", keys::kUp, " ", "9", "Y"}, 9, 8.5, 4, 30},
      // The confirmation takes any key but n and N; a digit there accepts too.
      {{"2", "4"}, 2, 1.5, 11, 65},
      {{"8", "n", "n", "6", "q"}, 6, 5.5, 7, 45},
  };
  for (const Choice& c : choices) {
    Harness h;
    // Player 2 is chosen so that a write to the wrong record shows up in players[1], which must
    // stay at its defaults.
    h.g.s.currentPlayer = 2;
    ResetPlayer(h.g);
    TypeKeys(h, c.keys);
    h.backend.Type("left over");
    ASSERT_EQ(h.Run(SelectDifficulty), Ended::kReturned) << c.keys.front();
    const PlayerRecord& r = h.g.s.players[2];
    EXPECT_EQ(r.difficulty, c.difficulty);
    EXPECT_EQ(r.scoreFactor, c.scoreFactor);
    EXPECT_EQ(r.streakTime, c.streakTime);
    EXPECT_EQ(r.timeCap, c.timeCap);
    EXPECT_EQ(r.lives, 10);  // nothing else of the record is touched
    EXPECT_EQ(h.g.s.players[1], PlayerRecord{});
    EXPECT_FALSE(h.backend.ScriptDone()) << "a key too many was taken";
  }
}

TEST(SelectDifficulty, AKeyOutsideOneToNineLeavesDifficultyAtZeroAndWaits) {
  Harness h;
  h.g.s.currentPlayer = 1;
  ResetPlayer(h.g);
  h.backend.waitBound = 1;
  // The 3 is refused with n, and neither 0 nor k is accepted, so the record still holds 0 and the
  // program waits for another key.
  TypeKeys(h, {"3", "n", "0", "k"});
  EXPECT_EQ(h.Run(SelectDifficulty), Ended::kScriptEnded);
  EXPECT_EQ(h.g.s.players[1].difficulty, 0);
}

// New game for player 1 from the title screen, then `keys` at the difficulty screen.
void ToDifficultyScreen(Harness& h, const std::vector<std::string>& keys) {
  h.backend.waitBound = 1;
  TypeKeys(h, {"a", "a"});
  TypeKeys(h, keys);
  // A failed ASSERT leaves this helper but not the test that called it; the macro also requires a
  // void function.
  ASSERT_EQ(h.Run(RunTitleMenus), Ended::kScriptEnded);
}

TEST(SelectDifficulty, IsDrawnOverTheGameTypeMenu) {
  Harness h;
  ToDifficultyScreen(h, {});
  EXPECT_EQ(h.Row(17, 27, 22), "        PLAYER  1     ");
  EXPECT_EQ(h.Row(19, 27, 27), "  Select Difficulty Level  ");
  EXPECT_EQ(h.Row(21, 27, 28), "  Difficulty: 0             ");
  EXPECT_EQ(h.Row(22, 27, 28), std::string(28, ' '));
  EXPECT_EQ(h.Row(24, 27, 28), std::string(28, ' ')) << "the Cancel entry is wiped";
  EXPECT_EQ(h.Row(25, 24, 33), "Input desired difficulty: (1 - 9)");
  for (const auto& [row, column] :
       std::vector<std::pair<int, int>>{{17, 35}, {19, 29}, {21, 29}, {25, 24}}) {
    EXPECT_EQ(h.CellColour(row, column), 14) << row << "," << column;
  }
  // The frame is shorter now; the game-type menu's lower edge is gone.
  const Video& v = h.platform.video;
  // Four points on the new frame: lower, left, right and upper edge. The two after them are in
  // line with its sides but below y 358, and must be black.
  EXPECT_EQ(v.GetPixel(300, 358), 12);
  EXPECT_EQ(v.GetPixel(195, 300), 12);
  EXPECT_EQ(v.GetPixel(440, 300), 12);
  EXPECT_EQ(v.GetPixel(300, 275), 12);
  EXPECT_EQ(v.GetPixel(440, 375), 0);
  EXPECT_EQ(v.GetPixel(195, 380), 0);
}

TEST(SelectDifficulty, ShowsTheDigitAndAsksForConfirmation) {
  Harness h;
  ToDifficultyScreen(h, {"4"});
  EXPECT_EQ(h.Row(21, 29, 14), "Difficulty: 4 ");
  EXPECT_EQ(h.Row(25, 24, 33), "      Is this OK?  (Y or N)      ");
  EXPECT_EQ(h.CellColour(21, 41), 14);
  EXPECT_EQ(h.CellColour(25, 30), 14);

  // "n": the prompt is back; the number shown stays until the next choice.
  Harness again;
  ToDifficultyScreen(again, {"4", "n"});
  EXPECT_EQ(again.Row(25, 24, 33), "Input desired difficulty: (1 - 9)");
  EXPECT_EQ(again.Row(21, 29, 14), "Difficulty: 4 ");
}

TEST(SelectDifficulty, KeysOutsideOneToNineChangeNothingOnTheScreen) {
  Harness before;
  ToDifficultyScreen(before, {});
  Harness after;
  ToDifficultyScreen(after, {"0", "x", "Q", keys::kUp, keys::kDown, keys::kEnter, " "});
  EXPECT_TRUE(before.Pixels() == after.Pixels());
  EXPECT_EQ(after.g.s.players[1].difficulty, 0);
}

TEST(SelectDifficulty, TwoPlayersEachGetTheScreenWithTheirNumber) {
  Harness h;
  h.backend.waitBound = 1;
  // Player 1 takes 3; the last a is player 2's game type, so the run stops at the second
  // difficulty screen.
  TypeKeys(h, {"b", "a", "3", "y", "a"});
  ASSERT_EQ(h.Run(RunTitleMenus), Ended::kScriptEnded);
  EXPECT_EQ(h.Row(17, 27, 22), "        PLAYER  2     ");
  EXPECT_EQ(h.Row(21, 29, 14), "Difficulty: 0 ");
  EXPECT_EQ(h.g.s.players[1].difficulty, 3);

  Harness both;
  TypeKeys(both, {"b", "a", "3", "y", "a", "8", "y"});
  ASSERT_EQ(both.Run(RunTitleMenus), Ended::kReturned);
  const PlayerRecord& one = both.g.s.players[1];
  const PlayerRecord& two = both.g.s.players[2];
  EXPECT_EQ(one.difficulty, 3);
  EXPECT_EQ(one.scoreFactor, 2.5);
  EXPECT_EQ(one.timeCap, 60);
  EXPECT_EQ(two.difficulty, 8);
  EXPECT_EQ(two.scoreFactor, 7.5);
  EXPECT_EQ(two.streakTime, 5);
  EXPECT_EQ(two.timeCap, 35);
}

}  // namespace
}  // namespace kelmo
