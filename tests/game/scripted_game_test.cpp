// Whole games from the title screen, with a scripted player answering what the screen asks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/main_loop.h"
#include "store/top_ten.h"
#include "tests/game/scripted_player.h"
#include "tests/store/store_files.h"
#include "tests/support/harness.h"

namespace kelmo {
namespace {

using test::Both;
using test::Ended;
using test::Harness;
using test::InPlay;
using test::Place;
using test::ScriptedPlayer;
using test::Shows;

// A game saved part-way, with the difficulty fields of `difficulty`.
PlayerRecord SavedPlayer(int level, int wins, int lives, int score, int difficulty) {
  PlayerRecord r;
  r.level = level;
  r.wins = wins;
  r.winStreak = wins;
  r.lives = lives;
  r.score = score;
  r.difficulty = difficulty;
  r.scoreFactor = difficulty - 0.5;
  r.streakTime = 13 - difficulty;
  r.timeCap = 75 - 5 * difficulty;
  return r;
}

Ended PlayFromTitle(Harness& h, const std::vector<std::string>& titleKeys) {
  for (const std::string& k : titleKeys) h.backend.Type(k);
  return h.Run([](Game& g) {
    ASSERT_TRUE(StartUp(g));
    RunMainLoop(g, GameTurnOperations());
  });
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2) {
    lines.push_back(text.substr(from, end - from));
  }
  return lines;
}

const auto kTitle = Shows(17, 31, "Select Game Option");
const auto kPressAnyKeyWon = Shows(29, 24, "Press any key...");
const auto kPressAnyKeyLost = Shows(29, 25, "Press any key...");
const auto kPlayAgain = Shows(28, 23, "Do you want to play again? (y or n)");
const auto kNamePrompt = Shows(25, 31, "Enter your name: ");

// A continued game offers the top ten only points above those it was saved with: with his
// one life the player wins his level, concedes the next, gives his name, and is asked whether
// to play again.
TEST(OnePlayerGame, WonThenLostToGameOverTheTopTenAndThePlayAgainQuestion) {
  for (const bool again : {false, true}) {
    SCOPED_TRACE(again ? "play again" : "end");
    Harness h;
    h.WriteFile("tolva.fil", test::SavedGamesText({{"one life left",
                                                    SavedPlayer(2, 1, 1, 5000, 1)}}));
    h.WriteFile(kTopTenFile, test::TopTenText({{"Max", 90000, 40}, {"Bea", 3000, 5}}));
    ScriptedPlayer player(h);
    player.steerWhile = [&h] { return h.g.s.Player().level == 2; };
    player.Always("concede", InPlay, "c")
        .When("next level", kPressAnyKeyWon, {" "})
        .When("name", kNamePrompt, {"A", "d", "a", keys::kEnter})
        .When("play again", kPlayAgain, {"Y", "N", "x", again ? "y" : "n"})
        .When("title", kTitle, {"e"});
    ASSERT_EQ(PlayFromTitle(h, {"a", "b", "p"}), Ended::kProgramExit);
    EXPECT_EQ(h.exitStatus, 0);
    const std::vector<std::string> expected = {"steer", "next level", "concede", "name",
                                               "play again"};
    std::vector<std::string> log = player.log;
    if (again) {
      ASSERT_EQ(log.back(), "title");
      log.pop_back();
    }
    EXPECT_EQ(log, expected);

    const PlayerRecord& p = h.g.s.players[1];
    EXPECT_EQ(p.level, 3);  // the game over keeps the level it was lost at
    // The top ten's place 2: the name typed, the points and the level of the game over.
    const std::vector<std::string> lines = Lines(h.FileText(kTopTenFile));
    ASSERT_EQ(lines.size(), 30u);
    EXPECT_EQ(lines[3], "Ada");
    const int score = std::stoi(lines[4]);
    EXPECT_GT(score, 5000);
    // Rewritten whole: the erased places come back as empty names.
    std::vector<Place> after = {{"Max", 90000, 40}, {"Ada", score, 3}, {"Bea", 3000, 5}};
    after.resize(10, Place{"", 0, 0});
    EXPECT_EQ(h.FileText(kTopTenFile), test::TopTenText(after));
    if (again) {
      EXPECT_TRUE(kTitle(h.platform.video));
      EXPECT_EQ(h.g.s.gameMode, 0);
      continue;
    }
    EXPECT_EQ(p.score, score);
    EXPECT_EQ(p.wins, 2);
    EXPECT_EQ(p.losses, 1);
    EXPECT_EQ(p.lives, 0);
    // The program ends on the question's screen: a four-digit score starts at column 31.
    EXPECT_EQ(h.Row(2, 36, 9), "PLAYER 1 ");
    EXPECT_EQ(h.Row(4, 35, 10), "GAME  OVER");
    EXPECT_EQ(h.Row(6, 31, 20), "Final Score: " + std::to_string(score) + "   ");
    EXPECT_EQ(h.Row(7, 31, 15), "Final Level: 3 ");
    EXPECT_EQ(h.Row(14, 25, 4), "Ada ");
    EXPECT_EQ(h.Row(28, 23, 35), "Do you want to play again? (y or n)");
  }
}

// Player 1 comes with one life and player 2 with two: after player 1's game over only player 2
// plays, and his game over asks whether to play again.
TEST(TwoPlayerGame, OnlyThePlayerLeftPlaysOnAndTheLastGameOverAsksToPlayAgain) {
  Harness h;
  h.WriteFile("tolva.fil", test::SavedGamesText({{"first", SavedPlayer(4, 3, 1, 700, 3)},
                                                 {"second", SavedPlayer(6, 5, 2, 900, 3)}}));
  h.WriteFile(kTopTenFile, test::TopTenText({}));
  const auto status = Shows(21, 34, "Game  Status");
  ScriptedPlayer player(h);
  player.Always("status 1", Both(status, Shows(15, 35, "Player  1 ")), " ")
      .Always("status 2, player 1 out",
              Both(status, Both(Shows(15, 35, "Player  2 "), Shows(23, 46, " 0 "))), " ")
      .Always("status 2", Both(status, Shows(15, 35, "Player  2 ")), " ")
      .Always("concede", InPlay, "c")
      .Always("next turn", kPressAnyKeyLost, " ")
      .When("play again", kPlayAgain, {"y"})
      .Always("game over 1", Both(Shows(4, 35, "GAME  OVER"), Shows(2, 36, "PLAYER 1 ")), " ")
      .Note("game over 2", Both(Shows(4, 35, "GAME  OVER"), Shows(2, 36, "PLAYER 2 ")))
      .When("title", kTitle, {"e"});
  ASSERT_EQ(PlayFromTitle(h, {"b", "b", "p", "b", keys::kDown, "p"}), Ended::kProgramExit);
  const std::vector<std::string> expected = {
      "status 1", "concede", "game over 1",  // the first cycle
      "status 2, player 1 out", "concede", "next turn",
      "status 2, player 1 out", "concede", "game over 2",  // the second: player 2 alone
      "play again", "title"};
  EXPECT_EQ(player.log, expected);
  // Neither game over lowered the level it was lost at; player 2 lost one level before.
  EXPECT_EQ(h.g.s.players[1].level, 4);
  EXPECT_EQ(h.g.s.players[2].level, 5);
  EXPECT_EQ(h.FileText(kTopTenFile), test::TopTenText({}));  // no score above the saved ones
}

// A practice game is one level: won or lost, the title screen comes next.
TEST(PracticeGame, ReturnsToTheTitleAfterOneLevelWonOrLost) {
  for (const bool win : {true, false}) {
    SCOPED_TRACE(win ? "won" : "lost");
    Harness h;
    ScriptedPlayer player(h);
    if (win) player.steerWhile = [] { return true; };
    player.Note("won", Shows(27, 27, "YOU WIN!!"))
        .Note("lost", Shows(28, 27, "You lose!!"))
        .Note("next level", Shows(28, 23, "Proceed to level"))
        .Always("concede", InPlay, "c")
        .Always("press any key", Shows(29, 24, "Press any key..."), " ")
        .Always("press any key", kPressAnyKeyLost, " ")
        .When("title", kTitle, {"e"});
    ASSERT_EQ(PlayFromTitle(h, {"c"}), Ended::kProgramExit);
    const std::vector<std::string> expected = {win ? "steer" : "concede", win ? "won" : "lost",
                                               "title"};
    EXPECT_EQ(player.log, expected);
    EXPECT_EQ(h.g.s.players[1].level, 1);
  }
}

}  // namespace
}  // namespace kelmo
