#include "game/play_level.h"

#include <cmath>
#include <optional>
#include <string>

#include "game/bonus_box.h"
#include "game/heart_option.h"
#include "game/hearts.h"
#include "game/level_clock.h"
#include "game/outcome.h"
#include "game/playfield.h"
#include "game/playfield_colours.h"
#include "game/snake.h"
#include "game/sound_requests.h"
#include "game/status_bar.h"
#include "game/stop.h"
#include "platform/music.h"
#include "platform/pace.h"
#include "state/key_letter.h"
#include "state/waiting.h"

namespace kelmo {

namespace {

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

// A level's stop: the window anywhere (the bonusBox is window too), the bonusBox toggled, every
// colour's effect after the trapped test, the command keys, and a turn counted.
class LevelStop final : public StopRules {
 public:
  explicit LevelStop(LevelPlay& play) : play_(play) {}

  std::optional<StopOutcome> BeforeTrapped(Game& g) override {
    if (PixelAhead(g) == kWindow) {
      WinLevel(g, play_);
      return StopOutcome::kOver;
    }
    ToggleBonusBox(g, play_.bonusBox);
    return std::nullopt;
  }

  // Read afresh: the bonusBox may have just been drawn or blacked out ahead.
  std::optional<StopOutcome> AfterTrapped(Game& g) override {
    GameState& s = g.s;
    Video& v = g.video;
    switch (PixelAhead(g)) {
      case kCross:
        play_.stepDelay += 23;
        PlayTuneIfOn(g, sounds::kCrossTune);
        break;
      case kPurpleBox:  // with its tune, which a stage's jump does not play
        PlayTuneIfOn(g, sounds::kJumpTune);
        PlaceAtRandomSpot(g);
        ClearBlocked(s);
        return StopOutcome::kStep;
      case kBrownDisc:  // a new playfield, on the same clock
        PlayTuneIfOn(g, sounds::kRedrawTune);
        v.ClearPlayfield();
        DrawPlayfield(g);
        ClearTailRing(g);
        ClearBlocked(s);
        return StopOutcome::kStep;
      case kGreyBox:  // a stage says only "DEATH", and without a tune
        PlayTuneIfOn(g, sounds::kDeathTune);
        v.SetTextColour(12);
        v.PrintAt(27, 27, "DEATH BOX");
        v.SetTextColour(14);
        LoseLevel(g);
        return StopOutcome::kOver;
      case kBlueBox:  // while it still gives time
        if (s.blueHitsLeft != 0) {
          PlayTuneIfOn(g, sounds::kTimeBonusTune);
          --s.blueHitsLeft;
          s.timeToBeat += 10;
          v.Locate(26, 14);
          v.PrintNumber(s.timeToBeat, true);
        }
        break;
      case kGreenBox: AddGreenBoxes(g, 5); break;  // five in a level, ten in a stage
      default: break;
    }
    return std::nullopt;
  }

  void Lost(Game& g) override { LoseLevel(g); }

  std::optional<StopOutcome> Key(Game& g) override {
    GameState& s = g.s;
    const std::string& key = s.lastKey;
    if (IsKey(key, 'h')) {
      if (s.Player().hearts > 0 && HeartOption(g)) return StopOutcome::kOver;
      return StopOutcome::kNextPass;
    }
    if (IsKey(key, 'p')) {
      Pause(g);
      return StopOutcome::kNextPass;
    }
    if (IsKey(key, 's')) {
      s.soundOn = s.soundOn == 1 ? 0 : 1;
      return std::nullopt;
    }
    if (IsKey(key, 'q')) {
      // Practice mode is how a game ends: the main loop goes back to the title screen.
      s.gameMode = kPracticeMode;
      return StopOutcome::kOver;
    }
    if (IsKey(key, 'c')) {
      LoseLevel(g);
      return StopOutcome::kOver;
    }
    // Not Steer: a turn here is counted, and a refusal leaves resultFlag alone.
    if (const std::optional<Arrow> arrow = ArrowOf(key)) {
      if (g.video.GetPixel(s.headX + arrow->stepX, s.headY + arrow->stepY) == kFree) {
        s.stepX = arrow->stepX;
        s.stepY = arrow->stepY;
        ++s.moveCount;
        ClearBlocked(s);
        return StopOutcome::kStep;
      }
      ToneIfOn(g, sounds::kRefusedTurn.frequency, sounds::kRefusedTurn.ticks);
      s.*(arrow->blocked) = 1;
    }
    return std::nullopt;
  }

 private:
  LevelPlay& play_;
};

}  // namespace

StopOutcome HandleStop(Game& g, LevelPlay& play) {
  LevelStop rules(play);
  return RunStop(g, rules);
}

void RunStepLoop(Game& g, LevelPlay& play) {
  for (;;) {
    g.clock.Spend(pace::kStepPass);
    g.clock.Delay(play.stepDelay);
    if (StepLoopClockExpired(g)) {
      LoseLevel(g);
      return;
    }
    if (PixelAhead(g) != kFree) {
      const StopOutcome outcome = HandleStop(g, play);
      if (outcome == StopOutcome::kOver) return;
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
