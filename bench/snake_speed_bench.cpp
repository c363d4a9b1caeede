// The snake's speed in the window: the game's own step loop runs a drawn serpentine corridor,
// turned at each row's end by queued arrow keys and ended by Q, at several step delays. Pixels
// a wall-clock second against what the pace constants predict, and the CPU the whole process
// uses meanwhile.
// Needs a display: SDL_AUDIODRIVER=dummy xvfb-run -a snake_speed_bench [seconds per delay]
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "game/play_level.h"
#include "game/snake.h"
#include "platform/pace.h"
#include "platform/platform.h"
#include "platform/sdl_window.h"
#include "state/game.h"

namespace {

using namespace kelmo;

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The corridor: rows from x = kLeft to kRight, kGap apart, joined at alternate ends.
constexpr int kLeft = 8, kRight = 632, kGap = 8, kTop = 8;
// Two keys a joint and Q at the end must fit the type-ahead queue.
constexpr int kMaxRows = static_cast<int>(Keyboard::kQueueCapacity / 2);

struct Run {
  long steps = 0;
  double wall = 0;
  double model = 0;
  double cpu = 0;
};

// One run through `rows` rows at `stepDelay`; false when the snake did not end where it should.
bool RunCorridor(Game& g, int rows, int stepDelay, Run& run) {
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
  const double cpu0 = CpuSeconds();
  const double model0 = g.clock.Model();
  const auto wall0 = std::chrono::steady_clock::now();
  RunStepLoop(g, play);
  run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  run.model = g.clock.Model() - model0;
  run.cpu = CpuSeconds() - cpu0;
  run.steps = static_cast<long>(rows) * (kRight - kLeft) + static_cast<long>(rows - 1) * kGap;
  const int endX = rows % 2 == 1 ? kRight : kLeft;
  return s.gameMode == kPracticeMode && s.headX == endX && s.headY == kTop + (rows - 1) * kGap &&
         g.keyboard.Queued() == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 4.0;
  try {
    SdlWindow window(WindowOptions{.scale = 1});
    Platform p(window);
    Game g(p);
    GameState& s = g.s;
    s.playerCount = 1;
    s.currentPlayer = 1;
    s.Player().level = 1;
    s.Player().lives = 1;
    s.soundOn = 0;
    s.tailLength = 80;
    s.timeToBeat = 1'000'000;
    p.video.SetGraphicsMode();
    p.clock.Hold(0.5);  // opening and the first present are not part of the run

    bool ok = true;
    double worstOff = 0, worstCpu = 0;
    for (const int stepDelay : {1, 24, 47}) {
      const double predicted = 1 / (pace::kStepPass + stepDelay * pace::kDelayIteration);
      const int rows =
          std::clamp(static_cast<int>(std::lround(seconds * predicted / (kRight - kLeft + kGap))),
                     1, kMaxRows);
      Run run;
      if (!RunCorridor(g, rows, stepDelay, run)) {
        std::fprintf(stderr,
                     "snake_speed_bench: the snake did not run the corridor at delay %d"
                     " (head at %d,%d)\n",
                     stepDelay, s.headX, s.headY);
        ok = false;
        continue;
      }
      const double speed = static_cast<double>(run.steps) / run.wall;
      const double off = 100 * (speed - predicted) / predicted;
      const double cpu = 100 * run.cpu / run.wall;
      worstOff = std::max(worstOff, std::abs(off));
      worstCpu = std::max(worstCpu, cpu);
      // The modelled speed differs from the prediction by the clock read of each pass.
      std::printf(
          "snake_speed_bench: stepDelay %2d: %ld px in %.3f s = %.1f px/s (modelled"
          " %.1f), predicted %.1f px/s: off by %+.2f%%; CPU %.2f%% of one core\n",
          stepDelay, run.steps, run.wall, speed, static_cast<double>(run.steps) / run.model,
          predicted, off, cpu);
    }
    std::printf(
        "snake_speed_bench: worst %.2f%% off the predicted speed (target within 2%%),"
        " worst CPU %.2f%% of one core (target < 5%%)\n",
        worstOff, worstCpu);
    return ok ? 0 : 1;
  } catch (const ProgramExit& e) {
    return e.status;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "snake_speed_bench: %s\n", e.what());
    return 1;
  }
}
