/*
 * Settles a finished level: the counts, score, level and lives in the current player's record are
 * changed, the result is shown, and outside practice a key is usually awaited before the next
 * turn. A win on the bonusBox leads to the bonus stage, and the loss of the last life to the final
 * standing and the top ten. A game is ended by setting gameMode to kPracticeMode, the whole
 * program by throwing ProgramExit.
 */
#include "game/outcome.h"
#include "state/key_letter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "game/bonus_box.h"
#include "game/bonus_stage.h"
#include "game/hearts.h"
#include "game/play_level.h"
#include "game/snake.h"
#include "game/sound_requests.h"
#include "platform/music.h"
#include "platform/number_format.h"
#include "state/waiting.h"
#include "store/top_ten.h"

namespace kelmo {

namespace {

// A score formula's result, floored once and never below 0.
int ScoreOf(double x) {
  // The clamp comes before the cast, since a double beyond the int range has no defined int value.
  // A score of 100 less 246 gives 0.
  return static_cast<int>(std::clamp(std::floor(x), 0.0, static_cast<double>(INT_MAX)));
}

bool AnyoneHasLives(const GameState& s) { return s.players[1].lives > 0 || s.players[2].lives > 0; }

// Asked at "Press any key..." after q or Q; true when the player confirms.
bool QuitQuestion(Game& g) {
  g.video.PrintAt(29, 15, "Are you sure you want to quit the game?  (Y or N)", false);
  // Waits for a key but leaves it queued for PollKey to read; anything but a yes lets the game go
  // on.
  g.clock.Sleep(0);
  const std::string key = g.keyboard.PollKey();
  return IsKey(key, 'y');
}

void PrintScore(Game& g, int score) {
  g.video.PrintAt(27, 63, "Score:", false);
  g.video.PrintNumber(score, false);
  g.video.PrintText(" ", true);
}

void PrintLabelled(Game& g, int row, int column, const char* label, double value) {
  g.video.PrintAt(row, column, label, false);
  g.video.PrintNumber(value, true);
}

// Row 29 offers "Press any key..." from `column`, and Quit.
void OfferKeyOrQuit(Game& g, int column) {
  Video& v = g.video;
  // The blanks fill columns 46 to 76 and "uit" follows at 77, so the Q printed last, in colour 12,
  // completes the word.
  v.PrintAt(29, 46, std::string(31, ' ') + "uit", false);
  v.SetTextColour(12);
  v.PrintAt(29, column, "Press any key...", false);
  v.PrintAt(29, 76, "Q", false);
}

// The last life is gone: the final standing, the top ten, and whether to play again.
void GameOver(Game& g) {
  GameState& s = g.s;
  PlayerRecord& p = s.Player();
  Video& v = g.video;
  g.clock.Sleep(2);
  v.ClearScreen();
  v.PrintAt(2, 36, "PLAYER", false);
  v.PrintNumber(s.currentPlayer, true);
  v.SetTextColour(14);
  v.PrintAt(4, 35, "GAME  OVER");
  // The digits PrintNumber writes between its sign place and its trailing space.
  const int d = static_cast<int>(FormatNumber(p.score).size()) - 2;
  // A score of 12345 has d = 5 and puts both labels at column 30, further left the longer the
  // number.
  v.PrintAt(6, 35 - d, "Final Score:", false);
  v.PrintNumber(p.score, false);
  v.PrintText("  ", true);
  PrintLabelled(g, 7, 35 - d, "Final Level:", p.level);
  TopTenScreen(g);
  v.SetTextColour(12);
  FlushKeys(g);
  if (AnyoneHasLives(s)) {  // the other player plays on
    FlushKeys(g);
    g.clock.Sleep(0);
    v.ClearScreen();
    return;
  }
  v.PrintAt(28, 23, "Do you want to play again? (y or n)");
  v.SetTextColour(14);
  do {
    WaitLastKey(g);
    // An n ends the program from inside the level, while y ends only this game.
    if (s.lastKey == "n") throw ProgramExit{0};
  } while (s.lastKey != "y");
  v.ClearScreen();
  s.heartMarks.clear();
  s.gameMode = kPracticeMode;
}

}  // namespace

void WinLevel(Game& g, LevelPlay& play) {
  GameState& s = g.s;
  PlayerRecord& p = s.Player();
  Video& v = g.video;
  ++p.wins;
  ++p.winStreak;
  PlayTuneIfOn(g, sounds::kWinTune);
  v.PrintAt(27, 27, "YOU WIN!!");
  if (s.gameMode == kPracticeMode) {
    g.clock.Sleep(3);
    v.ClearScreen();
    return;
  }
  // The window lies on row 1, so a snake reaching it stands on row 2: lower down, colour 2
  // is the bonusBox.
  if (s.headY > 3) {
    PlayTuneIfOn(g, sounds::kBonusTune);
    v.PrintAt(28, 20, "Prepare for Bonus Stage");
    g.clock.Sleep(2);
    // PlayBonusStage raises level and score itself, so the raise below must not run as well.
    PlayBonusStage(g);
    return;
  }
  v.PrintAt(28, 23, "Proceed to level", false);
  v.PrintNumber(p.level + 1.0, false);
  ++p.level;
  p.heldTime = s.timeToBeat - s.elapsed;
  // The level is already raised, so level - 1 is the one just won. With 65 seconds left, 20 moves,
  // scoreFactor 1 and f = 3 the gain is (1 + 0.5) * 120 * 3 / 2 = 270.
  const int f = p.wins < p.level - 1 ? p.wins : p.level - 1;
  p.score =
      ScoreOf(p.score + (p.heldTime / 65.0 + s.moveCount / 40.0) * p.scoreFactor * 120 * f / 2);
  // Must follow the new score, which it reads; the blinking waits until the marks are printed
  // below.
  play.heartEarned = CheckNewHeart(g) ? 1 : 0;
  v.SetTextColour(14);
  PrintLabelled(g, 26, 48, "Wins:  ", p.wins);
  PrintLabelled(g, 28, 48, "Life:  ", p.lives);
  PrintScore(g, p.score);
  v.PrintAt(29, 46, std::string(34, ' '), false);
  g.clock.Sleep(2);
  FlushKeys(g);
  OfferKeyOrQuit(g, 24);
  v.PrintAt(28, 63, s.heartMarks);
  v.SetTextColour(14);
  if (play.heartEarned == 1) {
    play.heartEarned = 0;
    BlinkHeartMarks(g);
  }
  WaitLastKey(g);
  if ((s.lastKey == "q" || s.lastKey == "Q") && QuitQuestion(g)) s.gameMode = kPracticeMode;
  v.ClearScreen();
}

void LoseLevel(Game& g) {
  GameState& s = g.s;
  PlayerRecord& p = s.Player();
  Video& v = g.video;
  v.Locate(27, 14);
  v.PrintNumber(s.timeToBeat, true);
  p.winStreak = 0;
  ++p.losses;
  --p.lives;
  // The level is still the one lost: 5 wins at level 3 with scoreFactor 2 cost 2 * 3 * 41 = 246
  // points. Without a win f is 1, so a loss still costs something.
  int f = p.wins < p.level ? p.wins : p.level;
  if (f < 1) f = 1;
  p.score = ScoreOf(p.score - p.scoreFactor * f * 41);
  PrintScore(g, p.score);
  PrintLabelled(g, 27, 48, "Losses:", p.losses);
  PrintLabelled(g, 28, 48, "Life:  ", p.lives);
  v.SetTextColour(14);
  v.PrintAt(28, 27, "You lose!!", false);
  PlayTuneIfOn(g, sounds::kLoseTune);
  // Practice stops here, with life and score already cut but the level kept.
  if (s.gameMode == kPracticeMode) {
    g.clock.Sleep(3);
    v.ClearScreen();
    return;
  }
  ClearBlocked(s);
  v.PrintAt(29, 46, std::string(34, ' '), false);
  g.clock.Sleep(1);
  if (p.lives < 1) {
    GameOver(g);
    return;
  }
  g.clock.Sleep(2);
  FlushKeys(g);
  OfferKeyOrQuit(g, 25);
  WaitLastKey(g);
  if ((s.lastKey == "q" || s.lastKey == "Q") && QuitQuestion(g)) {
    if (s.playerCount == 2) {
      p.lives = 0;  // this player leaves; the other plays on
    } else {
      s.gameMode = kPracticeMode;
    }
    v.ClearScreen();
    return;
  }
  p.level = std::max(p.level - 1, 1);
  p.heldTime = 0;
  v.ClearScreen();
}

void GameStatus(Game& g) {
  const GameState& s = g.s;
  Video& v = g.video;
  // A key pressed earlier would end the screen at once. The key that does end it stays queued, and
  // the callers flush it before play starts.
  FlushKeys(g);
  v.PrintAt(15, 35, "Player ", false);
  v.PrintNumber(s.currentPlayer, true);
  v.DrawBox(95, 310, 535, 430, 12);
  v.PrintAt(21, 34, "Game  Status");
  v.PrintAt(23, 16, "Player 1  -  Level:      Life:      Score:");
  v.PrintAt(25, 16, "Player 2  -  Level:      Life:      Score:");
  v.SetTextColour(12);
  auto number = [&v](int row, int column, double value) {
    v.Locate(row, column);
    v.PrintNumber(value, true);
  };
  number(23, 35, s.players[1].level);
  number(25, 35, s.players[2].level);
  number(23, 46, s.players[1].lives);
  number(25, 46, s.players[2].lives);
  number(23, 58, s.players[1].score);
  number(25, 58, s.players[2].score);
  v.SetTextColour(14);
  v.PrintAt(29, 33, "Press any key", false);
  g.clock.Sleep(0);
}

}  // namespace kelmo
