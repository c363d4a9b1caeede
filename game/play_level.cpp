#include "game/play_level.h"

#include <cmath>
#include <optional>
#include <string>

#include "game/bonus_box.h"
#include "game/hearts.h"
#include "game/level.h"
#include "game/level_clock.h"
#include "game/outcome.h"
#include "game/playfield.h"
#include "game/snake.h"
#include "game/status_bar.h"
#include "platform/music.h"
#include "platform/pace.h"

namespace kelmo {

namespace {

bool IsKey(const std::string& key, char lower) {
  return key.size() == 1 && (key[0] == lower || key[0] == lower - 'a' + 'A');
}

// What the colour ahead does: how the stop ends, or nothing when the snake stays stopped and
// the player is asked for a key.
std::optional<StopOutcome> ColourEffect(Game& g, LevelPlay& play, int colour) {
  GameState& s = g.s;
  Video& v = g.video;
  switch (colour) {
    case 3:  // light-blue cross
      play.stepDelay += 23;
      PlayTuneIfOn(g, sounds::kCrossTune);
      break;
    case 5:  // purple box
      PlayTuneIfOn(g, sounds::kJumpTune);
      PlaceAtRandomSpot(g);
      ClearBlocked(s);
      return StopOutcome::kStep;
    case 6:  // brown disc: a new playfield, on the same clock
      PlayTuneIfOn(g, sounds::kRedrawTune);
      v.ClearPlayfield();
      DrawPlayfield(g);
      ClearTailRing(g);
      ClearBlocked(s);
      return StopOutcome::kStep;
    case 8:  // grey box
      PlayTuneIfOn(g, sounds::kDeathTune);
      v.SetTextColour(12);
      v.PrintAt(27, 27, "DEATH BOX");
      v.SetTextColour(14);
      LoseLevel(g);
      return StopOutcome::kLevelOver;
    case 9:  // blue box, while it still gives time
      if (s.blueHitsLeft != 0) {
        PlayTuneIfOn(g, sounds::kTimeBonusTune);
        --s.blueHitsLeft;
        s.timeToBeat += 10;
        v.Locate(26, 14);
        v.PrintNumber(s.timeToBeat, true);
      }
      break;
    case 10:  // green box: five more, and the way to the window kept open
      s.boxCount = 5;
      s.boxColour = 10;
      DrawRandomBoxes(g);
      v.DrawLine(s.windowLeft, 2, s.windowRight, 2, 0);
      break;
    default: break;
  }
  return std::nullopt;
}

// The screen goes black until a key is pressed; the paused time does not count.
void Pause(Game& g) {
  Video& v = g.video;
  for (int n = 1; n <= 15; ++n) v.SetPaletteEntry(n, 0);
  g.clock.Sleep(0);
  v.RestorePalette();
  v.SetPaletteEntry(1, kRed55);
  v.SetPaletteEntry(15, kRed55);
  v.SetPaletteEntry(2, kWhite);
  ResumeClock(g);
}

}  // namespace

StopOutcome HandleStop(Game& g, LevelPlay& play) {
  GameState& s = g.s;
  for (;;) {
    if (PixelAhead(g) == 2) {
      WinLevel(g, play);
      return StopOutcome::kLevelOver;
    }
    ToggleBonusBox(g, play.bonusBox);
    if (s.blockedUp + s.blockedDown + s.blockedLeft + s.blockedRight == 4) {
      LoseLevel(g);
      return StopOutcome::kLevelOver;
    }
    const std::optional<StopOutcome> ended = ColourEffect(g, play, PixelAhead(g));
    if (ended) return *ended;

    // The stop wait: the clock runs on, and runs out even on a key just arrived.
    s.lastKey.clear();
    Clock::IdleWait idle(g.clock, ClockIdleUntil(g));
    do {
      idle.Until(ClockIdleUntil(g));
      s.lastKey = g.keyboard.PollKey();
      CheckClock(g);
      if (s.resultFlag == 1) {
        LoseLevel(g);
        return StopOutcome::kLevelOver;
      }
    } while (s.lastKey.empty());

    const std::string& key = s.lastKey;
    if (IsKey(key, 'h')) {
      if (s.Player().hearts > 0 && HeartOption(g)) return StopOutcome::kLevelOver;
      return StopOutcome::kNextPass;
    }
    if (IsKey(key, 'p')) {
      Pause(g);
      return StopOutcome::kNextPass;
    }
    if (IsKey(key, 's')) {
      s.soundOn = s.soundOn == 1 ? 0 : 1;
      continue;
    }
    if (IsKey(key, 'q')) {
      s.gameMode = kPracticeMode;
      return StopOutcome::kLevelOver;
    }
    if (IsKey(key, 'c')) {
      LoseLevel(g);
      return StopOutcome::kLevelOver;
    }
    if (const std::optional<Arrow> arrow = ArrowOf(key)) {
      if (g.video.GetPixel(s.headX + arrow->stepX, s.headY + arrow->stepY) == 0) {
        s.stepX = arrow->stepX;
        s.stepY = arrow->stepY;
        ++s.moveCount;
        ClearBlocked(s);
        return StopOutcome::kStep;
      }
      ToneIfOn(g, sounds::kRefusedTurn.frequency, sounds::kRefusedTurn.ticks);
      s.*(arrow->blocked) = 1;
    }
  }
}

void RunStepLoop(Game& g, LevelPlay& play) {
  for (;;) {
    g.clock.Spend(pace::kStepPass);
    g.clock.Delay(play.stepDelay);
    if (StepLoopClockExpired(g)) {
      LoseLevel(g);
      return;
    }
    if (PixelAhead(g) != 0) {
      const StopOutcome outcome = HandleStop(g, play);
      if (outcome == StopOutcome::kLevelOver) return;
      if (outcome == StopOutcome::kNextPass) continue;
    }
    StepSnake(g);
  }
}

void PlayLevel(Game& g) {
  GameState& s = g.s;
  Video& v = g.video;
  LevelPlay play;
  ClearBlocked(s);
  const int level = s.Player().level;
  if (level < 10) {
    v.PrintAt(12, 36, "LEVEL", false);
  } else {
    v.PrintAt(12, 35, "LEVEL ", false);
  }
  v.PrintNumber(level, true);
  if (s.playerCount == 2) {
    GameStatus(g);
  } else {
    g.clock.Sleep(3);
  }
  v.ClearScreen();
  g.random.Randomize(g.clock.Now());
  DrawPlayfield(g);
  PlaceBonusBox(g, play.bonusBox);
  play.heartEarned = CheckNewHeart(g) ? 1 : 0;
  DrawStatusBar(g);
  FlushKeys(g);  // keys pressed during the banner do not reach the play
  if (play.heartEarned == 1) {
    play.heartEarned = 0;
    BlinkHeartMarks(g);
  }
  s.startTime = std::floor(g.clock.Now());
  play.stepDelay = 1;
  RunStepLoop(g, play);
}

}  // namespace kelmo
