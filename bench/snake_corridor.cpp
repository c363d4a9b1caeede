#include "bench/snake_corridor.h"

#include <algorithm>
#include <cmath>

#include "game/play_level.h"
#include "game/snake.h"
#include "platform/pace.h"

namespace kelmo::bench {

namespace {

// The corridor: rows from x = kLeft to kRight, kGap apart, joined at alternate ends.
constexpr int kLeft = 8, kRight = 632, kGap = 8, kTop = 8;
// Two keys a joint and Q at the end must fit the type-ahead queue.
constexpr int kMaxRows = static_cast<int>(Keyboard::kQueueCapacity / 2);

}  // namespace

void SetUpCorridors(Game& g) {
  GameState& s = g.s;
  s.playerCount = 1;
  s.currentPlayer = 1;
  s.Player().level = 1;
  s.Player().lives = 1;
  s.soundOn = 0;
  s.tailLength = 80;
  s.timeToBeat = 1'000'000;
  g.video.SetGraphicsMode();
  g.clock.Hold(0.5);  // opening and the first present are not part of the run
}

bool RunCorridor(Game& g, int stepDelay, double seconds, const std::function<double()>& wall,
                 const std::function<double()>& cpu, CorridorRun& run) {
  run.stepDelay = stepDelay;
  run.predicted = 1 / (pace::kStepPass + stepDelay * pace::kDelayIteration);
  const int rows =
      std::clamp(static_cast<int>(std::lround(seconds * run.predicted / (kRight - kLeft + kGap))),
                 1, kMaxRows);
  Video& v = g.video;
  GameState& s = g.s;
  v.FillBox(0, 0, kScreenWidth - 1, kScreenHeight - 1, 12);
  for (int k = 0; k < rows; ++k) {
    const int y = kTop + k * kGap;
    v.DrawLine(kLeft, y, kRight, y, 0);
    if (k + 1 < rows) {
      const int x = k % 2 == 0 ? kRight : kLeft;
      v.DrawLine(x, y, x, y + kGap, 0);
      g.keyboard.Press(keys::kDown);
      g.keyboard.Press(k % 2 == 0 ? keys::kLeft : keys::kRight);
    }
  }
  g.keyboard.Press("q");
  s.headX = kLeft;
  s.headY = kTop;
  s.stepX = 1;
  s.stepY = 0;
  s.gameMode = 0;
  ClearTailRing(g);
  ClearBlocked(s);
  s.startTime = std::floor(g.clock.Now());
  s.lastTick = s.startTime;
  g.clock.Hold(0.2);  // the drawing shown, the wall clock caught up

  LevelPlay play;
  play.stepDelay = stepDelay;
  const double cpu0 = cpu();
  const double model0 = g.clock.Model();
  const double wall0 = wall();
  RunStepLoop(g, play);
  run.wall = wall() - wall0;
  run.model = g.clock.Model() - model0;
  run.cpu = cpu() - cpu0;
  run.steps = static_cast<long>(rows) * (kRight - kLeft) + static_cast<long>(rows - 1) * kGap;
  const int endX = rows % 2 == 1 ? kRight : kLeft;
  return s.gameMode == kPracticeMode && s.headX == endX && s.headY == kTop + (rows - 1) * kGap &&
         g.keyboard.Queued() == 0;
}

}  // namespace kelmo::bench
