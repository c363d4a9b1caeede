// The window back end while the program waits, and while the snake runs: the share of one
// core the whole process uses (every thread, the window system's and the audio device's
// included), and its peak resident memory.
// Needs a display: xvfb-run -a idle_cpu_bench [seconds per kind of wait]
#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <string>
#include <thread>

#include "platform/pace.h"
#include "platform/platform.h"
#include "platform/sdl_window.h"

namespace {

using namespace kelmo;

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);  // all threads of the process
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double PeakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// A screen like the game's: a frame, boxes and a prompt.
void DrawScreen(Video& v) {
  v.SetGraphicsMode();
  v.DrawBox(0, 0, 639, 397, 15);
  for (int i = 0; i < 12; ++i) v.FillBox(40 + 48 * i, 60 + 20 * i, 70 + 48 * i, 80 + 20 * i, 1 + i);
  v.SetTextColour(14);
  v.PrintAt(29, 19, "Press a letter to choose an option", false);
}

// Return pressed and released in the window after `seconds` of wall time, as a player would.
void PressReturnAfter(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = SDLK_RETURN;
    e.key.keysym.scancode = SDL_SCANCODE_RETURN;
    SDL_PushEvent(&e);
  }
}

// Polls until the clock reads past `until`.
void PollUntil(Platform& p, double until) {
  while (p.clock.Model() < until) p.keyboard.PollKey();
}

struct Kind {
  const char* name;
  bool wait;  // one of the game's still waits (target under 2 %), or motion (under 5 %)
  std::function<void(Platform&, double)> run;  // runs for about the given seconds
};

const Kind kKinds[] = {
    {"key wait (menu, Press any key)", true,
     [](Platform& p, double s) { PollUntil(p, p.clock.Model() + s); }},
    {"Sleep", true,
     [](Platform& p, double s) { p.clock.Sleep(std::max(1, static_cast<int>(std::lround(s)))); }},
    {"stop wait (PollKey and Now)", true,
     [](Platform& p, double s) {
       const double end = p.clock.Model() + s;
       while (p.clock.Model() < end) {
         p.keyboard.PollKey();
         p.clock.Now();
       }
     }},
    // Red Spots Before Your Eyes: the player hesitates, and a spot is drawn at every pass,
    // at the snake's pace; the screen moves as much as under the snake, so its target is his.
    {"red spots wait (a step pass, PollKey, Now and a spot each pass)", false,
     [](Platform& p, double s) {
       const double end = p.clock.Model() + s;
       while (p.clock.Model() < end) {
         p.clock.Spend(pace::kStepPass);
         p.keyboard.PollKey();
         p.clock.Now();
         p.video.SetPixel(static_cast<int>(p.random.Rnd() * 637 + 1.5),
                          static_cast<int>(p.random.Rnd() * 390 + 3.5), 1);
       }
     }},
    {"animated prompt (two cells, 18 times a second)", true,
     [](Platform& p, double s) {
       const double end = p.clock.Model() + s;
       Video& v = p.video;
       v.SetTextColour(12);
       for (int step = 0; p.clock.Model() < end; ++step) {
         const int gap = 11 + step % 7;
         v.PrintAt(29, 39 - gap, " ", false);
         v.PrintAt(29, 39 + gap, " ", false);
         const double t0 = p.clock.Now();
         while (p.clock.Now() <= t0 + 0.05) {
         }
         v.PrintAt(29, 39 - gap, "*", false);
         v.PrintAt(29, 39 + gap, "*", false);
         const double t1 = p.clock.Now();
         while (p.clock.Now() <= t1 + 0.05) {
         }
         p.keyboard.PollKey();
       }
     }},
    {"pause (black palette, Sleep)", true,
     [](Platform& p, double s) {
       for (int n = 1; n <= 15; ++n) p.video.SetPaletteEntry(n, 0);
       p.clock.Sleep(std::max(1, static_cast<int>(std::lround(s))));
       p.video.RestorePalette();
     }},
    // Entering a name: the blinking cursor redraws its two pixel rows about 4.4 times a second.
    {"line entry (blinking cursor)", true,
     [](Platform& p, double s) {
       p.video.Locate(25, 31);
       std::jthread enter(PressReturnAfter, s);  // joined also when the window closes
       p.keyboard.ReadLine("Enter your name: ", false);
     }},
    {"snake running (fastest step delay)", false,
     [](Platform& p, double s) {
       const double end = p.clock.Model() + s;
       const long stepDelay = 1;
       int x = 2, y = 200;
       while (p.clock.Model() < end) {
         p.clock.Spend(pace::kStepPass);
         p.clock.Delay(stepDelay);
         p.clock.Now();
         p.video.SetPixel(x, y, 14);
         p.video.SetPixel(x, y + 1, 14);
         if (++x > 637) {
           x = 2;
           y = y > 380 ? 20 : y + 3;
         }
       }
     }},
};

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
  try {
    SdlWindow window(WindowOptions{.scale = 1});
    Platform p(window);
    DrawScreen(p.video);
    p.clock.Hold(0.5);  // opening and the first present are not part of waiting

    double worstWait = 0, worstMotion = 0;
    for (const Kind& kind : kKinds) {
      DrawScreen(p.video);
      p.clock.Hold(0.2);  // the redraw of the whole screen is not part of the wait
      const double cpu0 = CpuSeconds();
      const auto wall0 = std::chrono::steady_clock::now();
      kind.run(p, seconds);
      const double wall =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
      const double share = 100 * (CpuSeconds() - cpu0) / wall;
      std::printf("idle_cpu_bench: %-48s %5.2f s: %5.2f %% of one core\n", kind.name, wall, share);
      if (kind.wait)
        worstWait = std::max(worstWait, share);
      else
        worstMotion = std::max(worstMotion, share);
    }
    std::printf(
        "idle_cpu_bench: worst wait %.2f %% (target < 2 %%), worst motion %.2f %%"
        " (target < 5 %%), peak resident memory %.1f MB (target < 40 MB)\n",
        worstWait, worstMotion, PeakMegabytes());
  } catch (const ProgramExit& e) {
    return e.status;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "idle_cpu_bench: %s\n", e.what());
    return 1;
  }
}
