// The snake's speed in the window (snake_corridor.h) at several step delays. Pixels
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

#include "bench/snake_corridor.h"
#include "platform/platform.h"
#include "platform/sdl/window.h"
#include "state/game.h"

namespace {

using namespace kelmo;

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 4.0;
  try {
    SdlWindow window(WindowOptions{.scale = 1});
    Platform p(window);
    Game g(p);
    bench::SetUpCorridors(g);
    const auto wall = [start = std::chrono::steady_clock::now()] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };

    bool ok = true;
    double worstOff = 0, worstCpu = 0;
    for (const int stepDelay : bench::kCorridorDelays) {
      bench::CorridorRun run;
      if (!bench::RunCorridor(g, stepDelay, seconds, wall, CpuSeconds, run)) {
        std::fprintf(stderr,
                     "snake_speed_bench: the snake did not run the corridor at delay %d"
                     " (head at %d,%d)\n",
                     stepDelay, g.s.headX, g.s.headY);
        ok = false;
        continue;
      }
      const double speed = static_cast<double>(run.steps) / run.wall;
      const double off = 100 * (speed - run.predicted) / run.predicted;
      const double cpu = 100 * run.cpu / run.wall;
      worstOff = std::max(worstOff, std::abs(off));
      worstCpu = std::max(worstCpu, cpu);
      // The modelled speed differs from the prediction by the clock read of each pass.
      std::printf(
          "snake_speed_bench: stepDelay %2d: %ld px in %.3f s = %.1f px/s (modelled"
          " %.1f), predicted %.1f px/s: off by %+.2f%%; CPU %.2f%% of one core\n",
          stepDelay, run.steps, run.wall, speed, static_cast<double>(run.steps) / run.model,
          run.predicted, off, cpu);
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
