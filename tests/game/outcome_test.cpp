// The end of a level: won, lost, quit, the game over of a player, and the game status.
#include "game/outcome.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/play_level.h"
#include "game/stop.h"
#include "platform/music.h"
#include "store/top_ten.h"
#include "tests/store/store_files.h"
#include "tests/support/harness.h"
#include "tests/support/scripted_player.h"

namespace kelmo {
namespace {

using test::CellColourOf;
using test::Ended;
using test::Harness;
using test::Place;
using test::RowOf;
using test::ScriptedPlayer;
using test::Shows;

// Player 1 of a one-player game, part-way through a level with the sound off.
PlayerRecord& SetUpPlayer(Harness& h, int difficulty, int level, int wins, int score,
                          int lives = 5) {
  GameState& s = h.g.s;
  s.playerCount = 1;
  s.currentPlayer = 1;
  s.soundOn = 0;
  s.headY = 2;  // under the window
  PlayerRecord& p = s.players[1];
  p.difficulty = difficulty;
  p.scoreFactor = difficulty - 0.5;
  p.level = level;
  p.wins = wins;
  p.winStreak = wins;
  p.score = score;
  p.lives = lives;
  return p;
}

// The program waits at the end; the bound outlasts every pause of an ending.
Ended RunUntilWaiting(Harness& h, const std::function<void(Game&)>& f) {
  h.backend.waitBound = 10;
  return h.Run(f);
}

void Win(Game& g) {
  LevelPlay play;
  WinLevel(g, play);
}

const auto kPressAnyKeyWon = Shows(29, 24, "Press any key...");
const auto kPressAnyKeyLost = Shows(29, 25, "Press any key...");
const auto kQuitQuestion = Shows(29, 15, "Are you sure you want to quit the game?  (Y or N)");
const auto kPlayAgain = Shows(28, 23, "Do you want to play again? (y or n)");
const std::string kQuitHint = std::string(36, ' ') + "Quit ";

void ExpectText(const Harness& h, int row, int column, const std::string& text) {
  EXPECT_EQ(h.Row(row, column, static_cast<int>(text.size())), text)
      << "row " << row << ", column " << column;
}

bool ScreenIsBlack(const Harness& h) {
  for (const int p : h.Pixels()) {
    if (p != 0) return false;
  }
  return true;
}

// --- Won levels ---

struct WinCase {
  const char* what;
  int difficulty;
  int level;
  int winsBefore;
  int scoreBefore;
  int timeToBeat;
  int elapsed;
  int moves;
  int score;
};

class WonLevel : public ::testing::TestWithParam<WinCase> {};

TEST_P(WonLevel, ScoresTheTimeLeftAndTheTurnsAndOffersTheNextLevel) {
  const WinCase& c = GetParam();
  Harness h;
  PlayerRecord& p = SetUpPlayer(h, c.difficulty, c.level, c.winsBefore, c.scoreBefore);
  h.g.s.timeToBeat = c.timeToBeat;
  h.g.s.elapsed = c.elapsed;
  h.g.s.moveCount = c.moves;
  ASSERT_EQ(RunUntilWaiting(h, Win), Ended::kScriptEnded);
  EXPECT_EQ(p.score, c.score);
  EXPECT_EQ(p.level, c.level + 1);
  EXPECT_EQ(p.wins, c.winsBefore + 1);
  EXPECT_EQ(p.winStreak, c.winsBefore + 1);
  EXPECT_EQ(p.heldTime, c.timeToBeat - c.elapsed);
  EXPECT_EQ(p.lives, 5);

  // Waiting for the key: the outcome, the new standing and the key hints of row 29.
  const std::string next = std::to_string(c.level + 1);
  ExpectText(h, 27, 27, "YOU WIN!!");
  ExpectText(h, 28, 23, "Proceed to level " + next + " ");
  ExpectText(h, 26, 48, "Wins:   " + std::to_string(p.wins) + " ");
  ExpectText(h, 28, 48, "Life:   5 ");
  ExpectText(h, 27, 63, "Score: " + std::to_string(c.score) + "  ");
  EXPECT_EQ(h.Row(29), std::string(23, ' ') + "Press any key..." + kQuitHint);
  EXPECT_EQ(h.CellColour(29, 24), 12);
  EXPECT_EQ(h.CellColour(29, 76), 12);
  EXPECT_EQ(h.CellColour(29, 77), 14);
  EXPECT_EQ(h.CellColour(26, 48), 14);
  EXPECT_EQ(h.platform.video.TextColour(), 14);
}

INSTANTIATE_TEST_SUITE_P(
    Scores, WonLevel,
    ::testing::Values(
        WinCase{"difficulty 5 level 1 with 21 s left after 6 turns", 5, 1, 0, 0, 30, 9, 6, 127},
        WinCase{"difficulty 9 level 10 with 9 wins", 9, 10, 8, 1000, 40, 35, 12, 2730},
        WinCase{"fewer wins than levels: the wins count", 7, 9, 2, 400, 45, 12, 3, 1081},
        WinCase{"more wins than levels: the level just completed counts", 3, 4, 10, 0, 40, 13, 8,
                369},
        WinCase{"no time left and no turns", 7, 3, 1, 777, 30, 30, 0, 777}),
    test::CaseName());

TEST(WonLevel, AKeyOtherThanQGoesOnWithTheScreenCleared) {
  Harness h;
  SetUpPlayer(h, 5, 3, 1, 100);
  ScriptedPlayer player(h);
  player.When("next", kPressAnyKeyWon, {"x"}).Note("question", kQuitQuestion);
  ASSERT_EQ(h.Run(Win), Ended::kReturned);
  EXPECT_EQ(player.log, std::vector<std::string>{"next"});
  EXPECT_EQ(h.g.s.gameMode, 0);
  EXPECT_TRUE(ScreenIsBlack(h));
}

// --- Lost levels ---

struct LossCase {
  const char* what;
  int difficulty;
  int level;
  int wins;
  int scoreBefore;
  int score;
  int levelAfter;
};

class LostLevel : public ::testing::TestWithParam<LossCase> {};

TEST_P(LostLevel, CostsALifeAndPointsAndGoesBackALevel) {
  const LossCase& c = GetParam();
  Harness h;
  PlayerRecord& p = SetUpPlayer(h, c.difficulty, c.level, c.wins, c.scoreBefore);
  p.heldTime = 17;
  GameState& s = h.g.s;
  s.timeToBeat = 42;
  s.blockedUp = s.blockedLeft = s.blockedRight = 1;
  ScriptedPlayer player(h);
  player.When("next", kPressAnyKeyLost, {" "});
  ASSERT_EQ(h.Run(LoseLevel), Ended::kReturned);
  EXPECT_EQ(p.score, c.score);
  EXPECT_EQ(p.level, c.levelAfter);
  EXPECT_EQ(p.lives, 4);
  EXPECT_EQ(p.losses, 1);
  EXPECT_EQ(p.winStreak, 0);
  EXPECT_EQ(p.wins, c.wins);
  EXPECT_EQ(p.heldTime, 0);
  EXPECT_EQ(s.blockedUp + s.blockedDown + s.blockedLeft + s.blockedRight, 0);
  EXPECT_TRUE(ScreenIsBlack(h));
  EXPECT_EQ(h.platform.video.TextColour(), 12);  // as the key hints left it

  // Waiting for the key: the elapsed time shows the limit, then the new standing.
  const test::Screen& shown = player.screens.at("next");
  EXPECT_EQ(RowOf(shown, 27, 14, 4), " 42 ");
  const std::string score = "Score: " + std::to_string(c.score) + "  ";
  EXPECT_EQ(RowOf(shown, 27, 63, static_cast<int>(score.size())), score);
  EXPECT_EQ(RowOf(shown, 27, 48, 10), "Losses: 1 ");
  EXPECT_EQ(RowOf(shown, 28, 48, 10), "Life:   4 ");
  EXPECT_EQ(RowOf(shown, 28, 27, 10), "You lose!!");
  EXPECT_EQ(CellColourOf(shown, 28, 27), 14);
  EXPECT_EQ(RowOf(shown, 29), std::string(24, ' ') + "Press any key..." + kQuitHint.substr(1));
  EXPECT_EQ(CellColourOf(shown, 29, 25), 12);
  EXPECT_EQ(CellColourOf(shown, 29, 76), 12);
}

INSTANTIATE_TEST_SUITE_P(
    Scores, LostLevel,
    ::testing::Values(LossCase{"difficulty 5 level 3 with 2 wins", 5, 3, 2, 1000, 631, 2},
                      LossCase{"not below 0", 5, 3, 2, 300, 0, 2},
                      LossCase{"no wins: the factor is 1", 5, 4, 0, 500, 315, 3},
                      LossCase{"more wins than the level: the level counts", 3, 2, 7, 1000, 795, 1},
                      LossCase{"level 1 stays level 1", 1, 1, 0, 100, 79, 1}),
    test::CaseName());

// --- The quit question, after a won or a lost level ---

struct QuitCase {
  const char* what;
  bool won;
  int players;
  std::string quitKey;  // at "Press any key..."
  std::string answer;
  bool quits;
};

class QuitQuestion : public ::testing::TestWithParam<QuitCase> {};

TEST_P(QuitQuestion, OnlyYesQuits) {
  const QuitCase& c = GetParam();
  Harness h;
  PlayerRecord& p = SetUpPlayer(h, 5, 6, 2, 1000);
  GameState& s = h.g.s;
  s.playerCount = c.players;
  s.players[2].lives = c.players == 2 ? 3 : 0;
  s.timeToBeat = 40;
  s.elapsed = 20;
  ScriptedPlayer player(h);
  player.When("quit", c.won ? kPressAnyKeyWon : kPressAnyKeyLost, {c.quitKey})
      .When("answer", kQuitQuestion, {c.answer});
  if (c.won) {
    ASSERT_EQ(h.Run(Win), Ended::kReturned);
  } else {
    ASSERT_EQ(h.Run(LoseLevel), Ended::kReturned);
  }
  EXPECT_EQ(player.log, (std::vector<std::string>{"quit", "answer"}));
  // Asked in the colour of the lines before it.
  const test::Screen& asked = player.screens.at("answer");
  EXPECT_EQ(CellColourOf(asked, 29, 15), c.won ? 14 : 12);
  EXPECT_TRUE(ScreenIsBlack(h));

  // A one-player game ends, as does any game quit after a won level; a player who quits a
  // two-player game after a lost one leaves it, and the other plays on.
  const bool gameEnds = c.quits && (c.won || c.players == 1);
  EXPECT_EQ(s.gameMode, gameEnds ? kPracticeMode : 0);
  const bool leaves = c.quits && !c.won && c.players == 2;
  EXPECT_EQ(p.lives, leaves ? 0 : c.won ? 5 : 4);
  EXPECT_EQ(s.players[2].lives, c.players == 2 ? 3 : 0);
  // Quitting after a lost level keeps the level it was lost at.
  EXPECT_EQ(p.level, c.won ? 7 : c.quits ? 6 : 5);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, QuitQuestion,
    ::testing::Values(QuitCase{"won, y", true, 1, "q", "y", true},
                      QuitCase{"won, Y", true, 1, "Q", "Y", true},
                      QuitCase{"won, two players, y", true, 2, "q", "y", true},
                      QuitCase{"won, n", true, 1, "q", "n", false},
                      QuitCase{"won, N", true, 1, "Q", "N", false},
                      QuitCase{"won, Enter", true, 1, "q", keys::kEnter, false},
                      QuitCase{"lost, y", false, 1, "q", "y", true},
                      QuitCase{"lost, Y", false, 1, "Q", "Y", true},
                      QuitCase{"lost, two players, Y", false, 2, "Q", "Y", true},
                      QuitCase{"lost, two players, n", false, 2, "q", "n", false},
                      QuitCase{"lost, N", false, 1, "q", "N", false},
                      QuitCase{"lost, other key", false, 1, "Q", "z", false}),
    test::CaseName());

// A key typed ahead with the q answers the question, whatever key is then pressed.
TEST(QuitAnswer, IsTheOldestKeyQueued) {
  Harness h;
  SetUpPlayer(h, 5, 6, 2, 1000);
  h.g.s.timeToBeat = 40;
  h.g.s.elapsed = 20;
  h.backend.TypeAt(2.5, "q");  // "Press any key..." is up 2 s after the win
  h.backend.TypeAt(2.5, "y");
  h.backend.TypeAt(3.0, "n");
  ASSERT_EQ(RunUntilWaiting(h, Win), Ended::kReturned);
  EXPECT_EQ(h.g.s.gameMode, kPracticeMode);
  EXPECT_EQ(h.platform.keyboard.PollKey(), "n");
}

struct PauseCase {
  const char* what;
  bool won;
  double keyAt;
};

class KeyInThePause : public ::testing::TestWithParam<PauseCase> {};

// A q typed while the outcome shows, before "Press any key..." is up, is thrown away: the
// prompt waits for a key of its own, and no quit question is asked.
TEST_P(KeyInThePause, IsThrownAwayBeforePressAnyKey) {
  const PauseCase& c = GetParam();
  Harness h;
  SetUpPlayer(h, 5, 6, 2, 1000);
  h.g.s.timeToBeat = 40;
  h.g.s.elapsed = 20;
  h.backend.TypeAt(c.keyAt, "q");
  ScriptedPlayer player(h);
  player.When("next", c.won ? kPressAnyKeyWon : kPressAnyKeyLost, {"x"})
      .Note("question", kQuitQuestion);
  ASSERT_EQ(h.Run(c.won ? Win : LoseLevel), Ended::kReturned);
  EXPECT_EQ(player.log, std::vector<std::string>{"next"});
  EXPECT_EQ(h.g.s.gameMode, 0);
  EXPECT_EQ(h.g.s.Player().level, c.won ? 7 : 5);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, KeyInThePause,
                         ::testing::Values(PauseCase{"won, in the two seconds", true, 1.0},
                                           PauseCase{"lost, in the first second", false, 0.5},
                                           PauseCase{"lost, in the two seconds", false, 2.0}),
                         test::CaseName());

// --- Practice games and the bonusBox: no "Proceed to level" ---

// When each of the watched texts was first seen, and when the call returned.
struct Ending {
  Ended ended;
  std::vector<std::string> log;
  std::vector<std::pair<std::string, double>> times;
  double returnedAt;
};

Ending Watch(Harness& h, const std::function<void(Game&)>& f) {
  ScriptedPlayer player(h);
  player.Note("won", Shows(27, 27, "YOU WIN!!"))
      .Note("lost", Shows(28, 27, "You lose!!"))
      .Note("bonus", Shows(28, 20, "Prepare for Bonus Stage"))
      .Note("next level", Shows(28, 23, "Proceed to level"))
      .Note("press any key", Shows(29, 24, "Press any key..."))
      .Note("press any key", Shows(29, 25, "Press any key..."))
      .Note("game over", Shows(4, 35, "GAME  OVER"))
      .Note("bonus stage", Shows(27, 63, "Bonus:"));
  h.backend.waitBound = 40;  // the bonus stage runs out after 30 seconds
  const Ended ended = h.Run(f);
  return {ended, player.log, player.times, h.platform.clock.Model()};
}

TEST(PracticeLevel, EndsAfterThreeSecondsWithoutScoreOrQuestion) {
  for (const bool won : {true, false}) {
    SCOPED_TRACE(won ? "won" : "lost");
    Harness h;
    PlayerRecord& p = SetUpPlayer(h, 5, 1, 0, 500, 1);
    h.g.s.gameMode = kPracticeMode;
    h.g.s.timeToBeat = 120;
    h.g.s.elapsed = 10;
    const Ending e = Watch(h, won ? Win : LoseLevel);
    ASSERT_EQ(e.ended, Ended::kReturned);
    EXPECT_EQ(e.log, std::vector<std::string>{won ? "won" : "lost"});
    EXPECT_NEAR(e.returnedAt - e.times.at(0).second, 3.0, 0.05);
    EXPECT_TRUE(ScreenIsBlack(h));
    EXPECT_EQ(p.level, 1);
    EXPECT_EQ(p.wins, won ? 1 : 0);
    EXPECT_EQ(p.lives, won ? 1 : 0);      // the last life lost, and still no game over
    EXPECT_EQ(p.score, won ? 500 : 315);  // 500 - 4.5 x 41, floored
    EXPECT_EQ(h.g.s.gameMode, kPracticeMode);
  }
}

TEST(BonusBoxWin, PreparesTheBonusStageInsteadOfTheNextLevel) {
  Harness h;
  PlayerRecord& p = SetUpPlayer(h, 5, 40, 6, 50000);
  h.g.s.soundOn = 1;
  h.g.s.headY = 4;
  h.g.s.timeToBeat = 40;
  h.g.s.elapsed = 10;
  const Ending e = Watch(h, Win);
  ASSERT_EQ(e.ended, Ended::kReturned);  // no key asked for
  EXPECT_EQ(e.log, (std::vector<std::string>{"won", "bonus", "bonus stage"}));
  EXPECT_NEAR(e.times.at(2).second - e.times.at(1).second, 2.0, 0.05);
  EXPECT_EQ(p.wins, 7);
  EXPECT_EQ(p.winStreak, 7);
  EXPECT_EQ(p.level, 41);                   // raised by the bonus stage alone
  EXPECT_EQ(p.score, 50000 + h.g.s.bonus);  // no level score, only the stage's bonus
  EXPECT_EQ(p.hearts, 0);                   // and no heart for it
  EXPECT_EQ(p.heldTime, 0);
  ASSERT_GE(h.backend.sound.requests.size(), 2u);
  EXPECT_EQ(h.backend.sound.requests[0].music, sounds::kWinTune);
  EXPECT_EQ(h.backend.sound.requests[1].music, sounds::kBonusTune);
}

// Colour 2 met from rows 2 and 3 is the window, even where it is the bonusBox's.
TEST(BonusBoxWin, OnlyBelowRowThreeIsTheBoxNotTheWindow) {
  struct Case {
    int headY;
    int stepX;
    int stepY;
    bool bonus;
  };
  const Case cases[] = {{2, -1, 0, false}, {3, 0, -1, false}, {3, 1, 0, false},
                        {4, 0, -1, true},  {5, 1, 0, true},   {30, 0, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.headY);
    Harness h;
    PlayerRecord& p = SetUpPlayer(h, 5, 40, 6, 2000);
    GameState& s = h.g.s;
    s.headX = 100;
    s.headY = c.headY;
    s.stepX = c.stepX;
    s.stepY = c.stepY;
    LevelPlay play;
    play.bonusBox = {true, true, 90, 2, 20, 40};
    h.platform.video.FillBox(90, 2, 110, 42, 2);
    h.platform.video.SetPixel(100, c.headY, 14);
    s.timeToBeat = 40;
    s.elapsed = 10;
    const Ending e =
        Watch(h, [&play](Game& g) { EXPECT_EQ(HandleStop(g, play), StopOutcome::kOver); });
    const std::vector<std::string> bonus = {"won", "bonus", "bonus stage"};
    const std::vector<std::string> window = {"won", "next level", "press any key"};
    EXPECT_EQ(e.log, c.bonus ? bonus : window);
    EXPECT_EQ(p.level, 41);
    if (c.bonus) {
      EXPECT_EQ(p.score, 2000 + s.bonus);
    } else {
      EXPECT_GT(p.score, 2000);
    }
  }
}

// --- Tunes ---

TEST(OutcomeTunes, SoundOnlyWhenTheSoundIsOn) {
  struct Case {
    const char* what;
    bool won;
    bool practice;
    int lives;
    std::vector<std::string_view> tunes;
    int headY = 2;
  };
  const Case cases[] = {
      {"won", true, false, 5, {sounds::kWinTune}},
      {"practice won", true, true, 1, {sounds::kWinTune}},
      {"bonusBox won", true, false, 5, {sounds::kWinTune, sounds::kBonusTune}, 4},
      {"lost", false, false, 5, {sounds::kLoseTune}},
      {"practice lost", false, true, 1, {sounds::kLoseTune}},
      {"game over", false, false, 1, {sounds::kLoseTune}},
  };
  for (const Case& c : cases) {
    for (const int soundOn : {1, 0}) {
      SCOPED_TRACE(std::string(c.what) + (soundOn == 1 ? ", sound on" : ", sound off"));
      Harness h;
      SetUpPlayer(h, 5, 3, 1, 100, c.lives);
      h.g.s.soundOn = soundOn;
      h.g.s.gameMode = c.practice ? kPracticeMode : 0;
      h.g.s.headY = c.headY;
      h.WriteFile(kTopTenFile, test::TopTenText({}));
      RunUntilWaiting(h, c.won ? Win : LoseLevel);
      std::vector<std::string_view> tunes;
      for (const SoundRequest& r : h.backend.sound.requests) {
        EXPECT_EQ(r.kind, SoundRequest::Kind::kTune);
        tunes.push_back(r.music);
      }
      EXPECT_EQ(tunes, soundOn == 1 ? c.tunes : std::vector<std::string_view>{});
    }
  }
}

// --- Game over ---

struct GameOverCase {
  const char* what;
  int score;
  int column;  // of "Final Score:"
};

class GameOver : public ::testing::TestWithParam<GameOverCase> {};

// The last life lost: the player's final standing stands over the top ten.
TEST_P(GameOver, ShowsTheFinalStandingAndTheTopTen) {
  const GameOverCase& c = GetParam();
  Harness h;
  PlayerRecord& p = SetUpPlayer(h, 5, 23, 30, c.score, 1);
  p.scoreFactor = 0;  // the points stay as they came
  // A table that no score here gets into.
  h.WriteFile(kTopTenFile, test::TopTenText(std::vector<Place>(10, Place{"Best", 99999, 50})));
  ASSERT_EQ(RunUntilWaiting(h, LoseLevel), Ended::kScriptEnded);
  EXPECT_EQ(p.level, 23);  // not lowered
  EXPECT_EQ(p.lives, 0);
  EXPECT_EQ(h.Row(2, 36, 9), "PLAYER 1 ");
  EXPECT_EQ(h.Row(4, 35, 10), "GAME  OVER");
  EXPECT_EQ(h.CellColour(4, 35), 14);
  ExpectText(h, 6, c.column - 1, " Final Score: " + std::to_string(c.score) + "   ");
  ExpectText(h, 7, c.column - 1, " Final Level: 23 ");
  EXPECT_EQ(h.Row(9, 26, 28), "THE BEST PLAYERS OF ALL TIME");
  EXPECT_EQ(h.Row(13, 25, 4), "Best");
  EXPECT_EQ(h.Row(25), std::string(80, ' '));  // no name asked for
  EXPECT_EQ(h.Row(28, 23, 35), "Do you want to play again? (y or n)");
  EXPECT_EQ(h.CellColour(28, 23), 12);
  EXPECT_EQ(h.FileText(kTopTenFile),
            test::TopTenText(std::vector<Place>(10, Place{"Best", 99999, 50})));
}

INSTANTIATE_TEST_SUITE_P(Scores, GameOver,
                         ::testing::Values(GameOverCase{"score 0", 0, 34},
                                           GameOverCase{"one digit", 7, 34},
                                           GameOverCase{"three digits", 123, 32},
                                           GameOverCase{"five digits", 54321, 30}),
                         test::CaseName());

TEST(GameOver, OnlyLowerCaseYOrNAnswersThePlayAgainQuestion) {
  struct Case {
    std::vector<std::string> keys;
    Ended ended;
  };
  const Case cases[] = {
      {{"Y", "N", "x", keys::kEnter, "n"}, Ended::kProgramExit},
      {{"N", "Y", " ", "y"}, Ended::kReturned},
      {{"Y", "N"}, Ended::kScriptEnded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.back());
    Harness h;
    SetUpPlayer(h, 5, 8, 3, 0, 1);
    h.g.s.heartMarks = "\3\3";
    h.WriteFile(kTopTenFile, test::TopTenText({}));
    ScriptedPlayer player(h);
    player.When("answer", kPlayAgain, c.keys);
    h.backend.waitBound = 10;
    ASSERT_EQ(h.Run(LoseLevel), c.ended);
    EXPECT_EQ(player.times.size(), c.keys.size());
    if (c.ended == Ended::kProgramExit) {
      EXPECT_EQ(h.exitStatus, 0);
      EXPECT_TRUE(kPlayAgain(h.platform.video));  // ended at once, on the question
    }
    if (c.ended == Ended::kReturned) {
      EXPECT_EQ(h.g.s.gameMode, kPracticeMode);  // back to the title screen
      EXPECT_EQ(h.g.s.heartMarks, "");
      EXPECT_TRUE(ScreenIsBlack(h));
    }
  }
}

// An n typed during the pauses of the game over is thrown away before the question, which
// waits for an answer of its own.
TEST(GameOver, AnNTypedAheadDoesNotAnswerThePlayAgainQuestion) {
  for (const double at : {0.5, 2.0}) {
    SCOPED_TRACE(at);
    Harness h;
    SetUpPlayer(h, 5, 8, 3, 0, 1);
    h.WriteFile(kTopTenFile, test::TopTenText({}));
    h.backend.TypeAt(at, "n");
    ScriptedPlayer player(h);
    player.When("answer", kPlayAgain, {"y"});
    h.backend.waitBound = 10;
    ASSERT_EQ(h.Run(LoseLevel), Ended::kReturned);
    EXPECT_EQ(player.log, std::vector<std::string>{"answer"});
    EXPECT_EQ(h.g.s.gameMode, kPracticeMode);
  }
}

// Player 2's score takes place 2; both players are out, so the question follows the name.
TEST(GameOver, AScoreThatPlacesTakesTheNameIntoTheTopTen) {
  Harness h;
  GameState& s = h.g.s;
  SetUpPlayer(h, 5, 12, 9, 0);
  s.playerCount = 2;
  s.currentPlayer = 2;
  PlayerRecord& p = s.players[2] = s.players[1];
  s.players[1].lives = 0;
  p.lives = 1;
  p.score = 6000;
  s.lastTopTenScore[2] = 2000;
  h.WriteFile(kTopTenFile, test::TopTenText({{"Max", 90000, 40}, {"Bea", 3000, 5}}));
  ScriptedPlayer player(h);
  player.When("name", Shows(25, 31, "Enter your name: "), {"E", "v", "e", keys::kEnter})
      .When("answer", kPlayAgain, {"n"});
  ASSERT_EQ(h.Run(LoseLevel), Ended::kProgramExit);
  EXPECT_EQ(player.log, (std::vector<std::string>{"name", "answer"}));
  const int score = 4339;  // 6000 - 4.5 x 9 x 41, floored
  EXPECT_EQ(p.score, score);
  EXPECT_EQ(RowOf(player.screens.at("name"), 2, 36, 9), "PLAYER 2 ");
  EXPECT_EQ(RowOf(player.screens.at("name"), 25, 22, 9), "Player 2 ");
  std::vector<Place> after = {{"Max", 90000, 40}, {"Eve", score, 12}, {"Bea", 3000, 5}};
  after.resize(10, Place{"", 0, 0});
  EXPECT_EQ(h.FileText(kTopTenFile), test::TopTenText(after));
  EXPECT_EQ(h.Row(14, 25, 4), "Eve ");
}

// With the other player still in, a key clears the screen and his turn comes.
TEST(GameOver, WithTheOtherPlayerInWaitsForAKeyAndAsksNothing) {
  for (const bool key : {false, true}) {
    SCOPED_TRACE(key ? "key" : "no key");
    Harness h;
    GameState& s = h.g.s;
    SetUpPlayer(h, 5, 12, 9, 0, 1);
    s.playerCount = 2;
    s.players[2].lives = 2;
    h.WriteFile(kTopTenFile, test::TopTenText({}));
    ScriptedPlayer player(h);
    // Typed as soon as the screen shows: the queue is emptied after it, and a later key ends
    // the wait.
    if (key) player.Always("key", Shows(4, 35, "GAME  OVER"), "x");
    player.Note("question", kPlayAgain);
    h.backend.waitBound = 10;
    ASSERT_EQ(h.Run(LoseLevel), key ? Ended::kReturned : Ended::kScriptEnded);
    EXPECT_EQ(player.log, key ? std::vector<std::string>{"key"} : std::vector<std::string>{});
    EXPECT_EQ(s.gameMode, 0);
    EXPECT_EQ(s.players[1].lives, 0);
    EXPECT_EQ(s.players[2].lives, 2);
    if (key) {
      EXPECT_TRUE(ScreenIsBlack(h));
    } else {
      EXPECT_EQ(h.Row(4, 35, 10), "GAME  OVER");
      EXPECT_EQ(h.Row(28), std::string(80, ' '));
    }
  }
}

// --- Game status ---

// `label` with each (column, text) written over it, the label starting in column 16.
std::string Overlay(std::string label, const std::vector<std::pair<int, std::string>>& parts) {
  for (const auto& [column, text] : parts) label.replace(column - 16, text.size(), text);
  return label;
}

TEST(GameStatus, ShowsWhoseTurnItIsAndBothStandings) {
  Harness h;
  GameState& s = h.g.s;
  s.playerCount = 2;
  s.currentPlayer = 2;
  s.players[1] = {};
  s.players[1].level = 7;
  s.players[1].lives = 0;
  s.players[1].score = 1234;
  s.players[2].level = 12;
  s.players[2].lives = 10;
  s.players[2].score = 56789;
  h.platform.video.SetTextColour(14);
  h.platform.keyboard.Press("z");  // typed before: thrown away
  h.backend.TypeAt(1, " ");
  ASSERT_EQ(h.Run(GameStatus), Ended::kReturned);
  EXPECT_EQ(h.Row(15, 35, 10), "Player  2 ");
  EXPECT_EQ(h.Row(21, 34, 12), "Game  Status");
  const std::string label = "Player 1  -  Level:      Life:      Score:";
  EXPECT_EQ(h.Row(23, 16, 50),
            Overlay(label + std::string(8, ' '), {{35, " 7 "}, {46, " 0 "}, {58, " 1234 "}}));
  std::string second = label;
  second[7] = '2';
  EXPECT_EQ(h.Row(25, 16, 50),
            Overlay(second + std::string(8, ' '), {{35, " 12 "}, {46, " 10 "}, {58, " 56789 "}}));
  for (const int row : {23, 25}) {
    EXPECT_EQ(h.CellColour(row, 16), 14);
    for (const int column : {36, 47, 59}) EXPECT_EQ(h.CellColour(row, column), 12) << column;
  }
  EXPECT_EQ(h.Row(29, 33, 13), "Press any key");
  EXPECT_EQ(h.CellColour(29, 33), 14);
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{
           {95, 310}, {535, 310}, {95, 430}, {535, 430}, {300, 310}, {95, 370}}) {
    EXPECT_EQ(h.platform.video.GetPixel(x, y), 12) << x << "," << y;
  }
  // The key that ended the wait is left for the level to empty.
  EXPECT_EQ(h.platform.keyboard.Queued(), 1u);
  EXPECT_EQ(h.platform.keyboard.PollKey(), " ");
}

}  // namespace
}  // namespace kelmo
