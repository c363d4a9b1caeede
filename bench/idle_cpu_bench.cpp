// The window back end while the program waits for a key: the share of one core it uses.
// Needs a display: xvfb-run -a idle_cpu_bench [seconds]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/platform.h"
#include "platform/sdl_window.h"

namespace {

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kelmo;
  const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
  try {
    SdlWindow window(1);
    Platform p(window);
    p.video.SetGraphicsMode();
    p.video.FillBox(100, 100, 539, 379, 9);
    p.video.Locate(2, 2);
    p.video.PrintText("Press any key...", false);
    p.clock.Hold(0.5);  // opening and the first present are not part of waiting

    const double cpu0 = CpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    const double end = p.clock.Model() + seconds;
    long polls = 0;
    while (p.clock.Model() < end) {
      p.keyboard.PollKey();
      ++polls;
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    const double cpu = CpuSeconds() - cpu0;
    std::printf("idle_cpu_bench: %.2f s waiting for a key (%ld polls): %.3f s CPU"
                " = %.2f%% of one core (target < 2%%)\n",
                wall, polls, cpu, 100 * cpu / wall);
  } catch (const ProgramExit& e) {
    return e.status;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "idle_cpu_bench: %s\n", e.what());
    return 1;
  }
}
