/*
 * Draws and runs the stages whose window is closed. RunStage checks the clock, looks one pixel
 * ahead and steps; a pixel that is not black goes to RunStop with NumbersStop, which reports a
 * reached colour or waits for a turn. An empty StageEnd means the run was lost.
 */
#include "game/stage_run.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "game/level_clock.h"
#include "game/playfield.h"
#include "game/playfield_colours.h"
#include "game/snake.h"
#include "game/stop.h"
#include "platform/pace.h"

namespace kelmo {

void DrawStartArea(Video& v) {
  v.FillBox(280, 368, 360, 394, 0);
  v.FillBox(286, 370, 354, 373, 1);
}

void DrawClosedFrame(Game& g) {
  DrawFrameAndWindow(g);
  // Has to come after the call above, which opens the window and sets its two edges.
  g.video.DrawLine(g.s.windowLeft, 1, g.s.windowRight, 1, 12);
}

void PrintStageNumber(Video& v, int colour, int row, int column, int n) {
  constexpr long kBrightMagenta = 63 + 63 * 65536L;  // red and blue 63, no green
  v.SetPaletteEntry(colour, kBrightMagenta);
  v.SetTextColour(colour);
  v.Locate(row, column);
  v.PrintNumber(n, true);
}

void PrintStageStatus(Game& g, bool withBonus) {
  Video& v = g.video;
  v.PrintAt(26, 1, "Time to beat:", false);
  v.PrintNumber(g.s.timeToBeat, true);
  v.PrintAt(27, 1, "Elapsed Time:");
  if (!withBonus) return;
  v.PrintAt(27, 63, "Bonus:", false);
  v.PrintNumber(g.s.bonus, false);
  v.PrintText(" ", true);
}

void AddBonusToScore(Game& g) {
  int& score = g.s.Player().score;
  // Added in 64 bits so that the sum cannot overflow before the cap: 2147483600 + 100 gives
  // 2147483647.
  score = static_cast<int>(std::min<long long>(static_cast<long long>(score) + g.s.bonus, INT_MAX));
}

namespace {

// The stop of a stage of numbers: a number reached ends it, every other colour only stops the
// snake, and every key steers.
class NumbersStop final : public StopRules {
 public:
  // Keeps only a reference, so the function must outlive the stop; RunStage's parameter does.
  explicit NumbersStop(const std::function<bool(int colour)>& reached) : reached_(reached) {}
  StageEnd end;

  std::optional<StopOutcome> BeforeTrapped(Game& g) override {
    const int ahead = PixelAhead(g);
    if (!reached_(ahead)) return std::nullopt;
    end.colour = ahead;
    return StopOutcome::kOver;
  }

  std::optional<StopOutcome> Key(Game& g) override {
    Steer(g);
    // Starting the stop again repeats the trapped test, now with the flag Steer may just have set.
    if (g.s.resultFlag == kRefusedOrTimeUp) return std::nullopt;
    ClearBlocked(g.s);
    return StopOutcome::kStep;
  }

 private:
  const std::function<bool(int colour)>& reached_;
};

}  // namespace

StageEnd RunStage(Game& g, const std::function<bool(int colour)>& reached) {
  GameState& s = g.s;
  for (;;) {
    g.clock.Spend(pace::kStepPass);  // a step pass of a level, without its delay
    CheckClock(g);
    if (s.resultFlag == kRefusedOrTimeUp) return {};
    if (PixelAhead(g) != kFree) {
      NumbersStop stop(reached);
      if (RunStop(g, stop) == StopOutcome::kOver) return stop.end;
    }
    // After a stop, Steer has already found this pixel black, so it is not looked at again.
    StepSnake(g);
  }
}

}  // namespace kelmo
