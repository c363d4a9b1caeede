// The window back end's pace: N passes of a step loop (a pass and one delay iteration), the
// modelled time they stand for against the wall time they take.
// Needs a display: xvfb-run -a pacing_bench [passes]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/pace.h"
#include "platform/platform.h"
#include "platform/sdl/window.h"

int main(int argc, char** argv) {
  using namespace kelmo;
  const long passes = argc > 1 ? std::atol(argv[1]) : 2500;
  try {
    SdlWindow window(WindowOptions{.scale = 1});
    Platform p(window);
    p.video.SetGraphicsMode();
    p.clock.Hold(0.5);

    const double model0 = p.clock.Model();
    const auto wall0 = std::chrono::steady_clock::now();
    for (long i = 0; i < passes; ++i) {
      p.video.SetPixel(static_cast<int>(i % kScreenWidth), 200, 14);  // something to present
      p.clock.Spend(pace::kStepPass);
      p.clock.Delay(1);
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    const double model = p.clock.Model() - model0;
    std::printf(
        "pacing_bench: %ld passes, modelled %.4f s, wall %.4f s: off by %.2f%%"
        " (target within 2%%)\n",
        passes, model, wall, 100 * (wall - model) / model);
  } catch (const ProgramExit& e) {
    return e.status;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pacing_bench: %s\n", e.what());
    return 1;
  }
}
