#include "game/challenge_stage.h"
#include "state/key_letter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <string>

#include "game/level_clock.h"
#include "game/outcome.h"
#include "game/playfield.h"
#include "game/playfield_colours.h"
#include "game/snake.h"
#include "game/sound_requests.h"
#include "game/stage_run.h"
#include "game/stop.h"
#include "platform/music.h"
#include "platform/pace.h"
#include "state/waiting.h"
#include "store/save_dialogue.h"
#include "store/saved_games.h"
#include "store/top_ten.h"

namespace kelmo {

namespace {

enum Theme {
  kRedSpots = 9,
  kGreenBoxes = 10,
  kDarkLand = 11,
  kInfiniteTail = 12,
  kBackwards = 13,
  kDeathAround = 14,
  kAnywhere = 15,
  kMultiFunction = 16,
};

void SetRed(Video& v, long value) {
  v.SetPaletteEntry(1, value);
  v.SetPaletteEntry(15, value);
}

// The 14 x 14 box of four quarters (red, green, grey, purple) stamped 281 times by OR; the
// model square it is taken from stays as one more.
void DrawMultiFunctionBoxes(Game& g) {
  Video& v = g.video;
  v.FillBox(10, 10, 16, 16, 1);
  v.FillBox(10, 17, 16, 23, 10);
  v.FillBox(17, 10, 23, 16, 8);
  v.FillBox(17, 17, 23, 23, 5);
  const Image box = v.CaptureImage(10, 10, 23, 23);
  g.s.boxCount = 281;
  for (int i = 1; i <= g.s.boxCount; ++i) {
    const int x = RandomBelow(g, 623) + 3;
    const int y = RandomBelow(g, 375) + 4;
    v.StampImageOr(x, y, box);
  }
}

// 40 pairs of red lines, one across and one down, each pair of one length.
void DrawRedLines(Game& g) {
  for (int i = 0; i < 40; ++i) {
    const int n = RandomBelow(g, 40);
    int x = RandomBelow(g, 598) + 3;
    int y = RandomBelow(g, 380) + 3;
    g.video.DrawLine(x, y, x + n, y, 1);
    x = RandomBelow(g, 635) + 3;
    y = RandomBelow(g, 345) + 3;
    g.video.DrawLine(x, y, x, y + n, 1);
  }
}

// The playfield of the theme, the frame and the stage's status rows; returns the colour the
// oldest tail pixel is painted with.
int BuildStage(Game& g, int theme) {
  GameState& s = g.s;
  Video& v = g.video;
  if (s.playerCount == 2) GameStatus(g);
  v.ClearScreen();
  s.bonus = 0;
  int tailEraseColour = 0;
  s.timeToBeat = 30;
  s.boxColour = 1;
  switch (theme) {
    case kGreenBoxes:
      s.boxSize = 18;  // and so it stays for the level after the stage
      s.boxColour = 10;
      break;
    case kInfiniteTail: tailEraseColour = 14; break;
    case kAnywhere:
      s.timeToBeat = 45;
      s.boxColour = 5;
      DrawRedLines(g);
      break;
    case kMultiFunction:
      s.timeToBeat = 45;
      DrawMultiFunctionBoxes(g);
      break;
    default: break;
  }
  if (theme > kRedSpots && theme != kMultiFunction) {
    s.boxCount = 281;
    DrawRandomBoxes(g);
  }
  v.FillBox(280, 368, 360, 394, 0);
  DrawFrameAndWindow(g);
  if (theme == kDeathAround) {
    v.DrawBox(1, 1, 639, 395, 8);
    v.DrawLine(s.windowLeft, 1, s.windowRight, 1, 2);
  }
  PrintStageStatus(g, true);
  // The key that ended the announcement or the status screen is not a steering key.
  FlushKeys(g);
  s.startTime = std::floor(g.clock.Now());
  return tailEraseColour;
}

// A challenge stage's stop: the window only from row 2, and before the trapped test grey,
// purple and green; the theme's twists; no command keys, every key steering.
class ChallengeStop final : public StopRules {
 public:
  explicit ChallengeStop(int theme) : theme_(theme) {}
  bool won = false;

  std::optional<StopOutcome> BeforeTrapped(Game& g) override {
    GameState& s = g.s;
    Video& v = g.video;
    if (s.headY == 2 && PixelAhead(g) == kWindow) {
      won = true;
      return StopOutcome::kOver;
    }
    if (theme_ == kDarkLand) SetRed(v, 0);
    if (PixelAhead(g) == kGreyBox) {  // a level says "DEATH BOX", with a tune
      v.PrintAt(27, 29, "DEATH");
      return StopOutcome::kOver;
    }
    if (PixelAhead(g) == kPurpleBox) {  // no tune; on at once, without a key
      PlaceAtRandomSpot(g);
      return Go(g);
    }
    if (PixelAhead(g) == kGreenBox) AddGreenBoxes(g, 10);  // ten in a stage, five in a level
    return std::nullopt;
  }

  // A pass of this wait costs a step pass, so that red spots rain at the pace of the snake and
  // not of the keyboard's polling.
  double WaitPassCost() const override { return pace::kStepPass; }
  // Red spots change the screen at every pass: that wait is work.
  bool WaitIsIdle() const override { return theme_ != kRedSpots; }
  void Waited(Game& g) override {
    if (theme_ != kRedSpots) return;
    const double x = g.random.Rnd() * 637 + 1;
    const double y = g.random.Rnd() * 390 + 3;
    g.video.SetPixel(static_cast<int>(std::floor(x + 0.5)), static_cast<int>(std::floor(y + 0.5)),
                     kRedBox);
  }

  std::optional<StopOutcome> Key(Game& g) override {
    if (theme_ == kBackwards) {
      SteerReversed(g);
    } else {
      Steer(g);
    }
    if (g.s.resultFlag == kRefusedOrTimeUp) return std::nullopt;
    return Go(g);
  }

 private:
  StopOutcome Go(Game& g) const {
    ClearBlocked(g.s);
    if (theme_ == kDarkLand) SetRed(g.video, kRed55);
    return StopOutcome::kStep;
  }

  int theme_;
};

// The snake's run from the start bar; true when it reached the window.
bool RunChallenge(Game& g, int theme, int tailEraseColour) {
  GameState& s = g.s;
  ChallengeStop stop(theme);
  for (;;) {
    g.clock.Spend(pace::kStepPass);  // a step pass of a level, without its delay
    CheckClock(g);
    if (s.resultFlag == kRefusedOrTimeUp) return false;
    if (PixelAhead(g) != kFree && RunStop(g, stop) == StopOutcome::kOver) return stop.won;
    StepSnake(g, tailEraseColour);
  }
}

void Won(Game& g) {
  GameState& s = g.s;
  Video& v = g.video;
  v.PrintAt(27, 27, "YOU WIN!!");
  s.bonus = (s.timeToBeat - s.elapsed) * s.Player().difficulty * 90;
  v.Locate(27, 70);
  v.PrintNumber(s.bonus, true);
  g.clock.Sleep(2);
  FlushKeys(g);
  v.SetTextColour(14);
  g.clock.Sleep(2);
}

void Lost(Game& g) {
  GameState& s = g.s;
  Video& v = g.video;
  s.bonus = 0;
  FlushKeys(g);
  PlayTuneIfOn(g, sounds::kLoseTune);
  v.PrintAt(28, 27, "You lose!!", false);
  v.PrintAt(27, 70, "NO BONUS");
  ClearBlocked(s);
  SetRed(v, kRed55);
  // Three seconds that no key shortens.
  const double t = g.clock.Now();
  while (g.clock.Now() <= t + 3) {
  }
  FlushKeys(g);
}

// Saving the game, the top ten, and whether to go on.
void Intermission(Game& g) {
  GameState& s = g.s;
  PlayerRecord& p = s.Player();
  Video& v = g.video;
  g.clock.Sleep(1);
  FlushKeys(g);
  for (int row = 26; row <= 29; ++row) v.PrintAt(row, 1, std::string(79, ' '), false);
  v.PrintAt(27, 18, "Would you like to save your game?   (Y or N)", false);
  g.clock.Sleep(0);
  SaveGame(g);
  v.ClearScreen();
  int& last = s.lastTopTenScore[s.currentPlayer];
  if (p.score > last && s.resultFlag != kSaveDeclined) {
    if (TopTenPlace(g) < 11) {
      v.PrintAt(2, 36, "PLAYER", false);
      v.PrintNumber(s.currentPlayer, true);
      v.SetTextColour(14);
      v.PrintAt(5, 25, "Your current score places you");
      v.PrintAt(6, 25, " on the Top Ten Scoreboard.");
      TopTenScreen(g);
    }
    last = p.score;
  }
  v.PrintAt(27, 16, "Would you like to continue your game?   (Y or N)", false);
  FlushKeys(g);
  g.clock.Sleep(0);
  v.ClearScreen();
  const std::string key = g.keyboard.PollKey();
  if (IsKey(key, 'n')) p.lives = 0;
}

}  // namespace

void PlayChallengeStage(Game& g) {
  GameState& s = g.s;
  const int theme = s.stageTheme;
  const int tailEraseColour = BuildStage(g, theme);
  if (RunChallenge(g, theme, tailEraseColour)) {
    Won(g);
  } else {
    Lost(g);
  }
  AddBonusToScore(g);
  Intermission(g);
}

}  // namespace kelmo
