// The window back end while the program waits, and while the snake runs: the share of one
// core the whole process uses (every thread, the window system's and the audio device's
// included), the modelled clock against the wall clock, how soon a key pressed in the window
// is answered, and the peak resident memory.
// Needs a display: xvfb-run -a idle_cpu_bench [--pad] [seconds per kind of wait [only those
// named so, a comma between names]]. With --pad a virtual game controller is plugged in, and
// its buttons end the waits.
#include <SDL.h>
#include <poll.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "game/play_level.h"
#include "game/stage_run.h"
#include "game/stop.h"
#include "platform/pace.h"
#include "platform/platform.h"
#include "platform/sdl/controller.h"
#include "platform/sdl/window.h"
#include "state/continue_prompt.h"
#include "state/game.h"
#include "state/waiting.h"

// Last: Xlib's macros (None, Bool, Status) must not reach the headers above.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

using namespace kelmo;

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);  // all threads of the process
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Times the main thread went to sleep and was woken (the window's thread: SDL's audio thread
// is not counted).
long Wakes() {
  std::FILE* f = std::fopen("/proc/thread-self/status", "r");
  if (!f) return 0;
  char line[256];
  long wakes = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "voluntary_ctxt_switches: %ld", &wakes) == 1) break;
  std::fclose(f);
  return wakes;
}

// The game's window, the program's only one.
SDL_Window* GameWindow() {
  for (Uint32 id = 1; id < 16; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
  return nullptr;
}

// Hidden, or shown again, as a player minimising it would.
void ShowWindow(bool shown) {
  if (SDL_Window* w = GameWindow()) {
    if (shown) {
      SDL_ShowWindow(w);
    } else {
      SDL_HideWindow(w);
    }
  }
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

// The virtual game controller of --pad.
SDL_Joystick* pad = nullptr;

// The game window's X11 id, once it is open, and a connection of the bench's own to send it
// keys on (opened beforehand: opening one costs more than a whole wait).
Window gameWindow = 0;
Display* keyDisplay = nullptr;

// A key pressed and released in the window after `seconds` of wall time, as a player would:
// sent by the X server, as a key the player types comes; `at` is when, on the steady clock.
// With a pad, its button for the key instead.
void PressAfter(double seconds, KeySym key, std::chrono::steady_clock::time_point* at) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  *at = std::chrono::steady_clock::now();
  if (pad) {
    const int button = key == XK_Up ? SDL_CONTROLLER_BUTTON_DPAD_UP : SDL_CONTROLLER_BUTTON_A;
    // Held until the wait has ended (SDL sees only the state at its look, not each change).
    SDL_JoystickSetVirtualButton(pad, button, 1);
    WakeControllers();  // as the device's file wakes the window for a real one
    return;
  }
  Display* display = keyDisplay;
  if (!display || !gameWindow) {
    std::fprintf(stderr, "idle_cpu_bench: no X11 window to send the key to\n");
    return;
  }
  for (const int type : {KeyPress, KeyRelease}) {
    XEvent e{};
    e.xkey.type = type;
    e.xkey.display = display;
    e.xkey.window = gameWindow;
    e.xkey.root = DefaultRootWindow(display);
    e.xkey.time = CurrentTime;
    e.xkey.same_screen = True;
    e.xkey.keycode = XKeysymToKeycode(display, key);
    XSendEvent(display, gameWindow, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
  }
  XFlush(display);
}

// When the key that ends a wait was pressed; unset for waits that end by themselves.
std::chrono::steady_clock::time_point pressed;

// Runs `wait` with Return (or `sym`) pressed after `seconds`; the thread is joined also when
// the window closes.
void EndedByKey(double seconds, const std::function<void()>& wait, KeySym key = XK_Return) {
  std::jthread press(PressAfter, seconds, key, &pressed);
  wait();
  if (!pad) return;
  press.join();
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) SDL_JoystickSetVirtualButton(pad, b, 0);
  WakeControllers();
}

// The snake standing before a pixel of colour 1 with its clock running, black above it.
void StandSnake(Game& g) {
  GameState& s = g.s;
  s.playerCount = 1;
  s.currentPlayer = 1;
  s.Player().level = 1;
  s.Player().lives = 1;
  s.soundOn = 0;
  s.tailLength = 10;
  s.timeToBeat = 1'000'000;
  s.headX = 320;
  s.headY = 200;
  s.stepX = 1;
  s.stepY = 0;
  s.gameMode = 0;
  g.video.SetPixel(321, 200, 1);
  s.lastTick = g.clock.Now();
  s.startTime = std::floor(s.lastTick);
}

// Wakes at each of the game clock's ticks and does nothing else (or only sends the X server a
// request, as a change shown must): what the machine charges for the wakes alone, beside which
// the animated prompt's 18 changes a second are measured.
void BareWakes(double seconds, bool request) {
  using Steady = std::chrono::steady_clock;
  const auto start = Steady::now();
  const auto tick = std::chrono::duration<double>(1 / Clock::kTicksPerSecond);
  for (int n = 1; n <= seconds * Clock::kTicksPerSecond; ++n) {
    const auto due = start + std::chrono::duration_cast<Steady::duration>(n * tick);
    for (auto now = Steady::now(); now < due; now = Steady::now()) {
      const auto ms = std::chrono::ceil<std::chrono::milliseconds>(due - now).count();
      poll(nullptr, 0, static_cast<int>(ms));
    }
    if (request && keyDisplay) {
      XNoOp(keyDisplay);
      XFlush(keyDisplay);
    }
  }
}

struct Kind {
  const char* name;
  // An idle wait (target 0.05 %), a wait that draws (under 2 %), motion (under 5 %), or the
  // machine's own floor (no target).
  enum class Is { kIdle, kDrawing, kMotion, kFloor } is;
  std::function<void(Game&, double)> run;  // runs for about the given seconds
};

const Kind kKinds[] = {
    {"title, menus, top ten (a key wait)", Kind::Is::kIdle,
     [](Game& g, double s) { EndedByKey(s, [&] { WaitKey(g); }); }},
    {"hidden window: title, menus (a key wait)", Kind::Is::kIdle,
     [](Game& g, double s) {
       ShowWindow(false);
       // SDL gives a window without the focus no controller's buttons: a key ends this one.
       SDL_Joystick* const plugged = std::exchange(pad, nullptr);
       EndedByKey(s, [&] { WaitKey(g); });
       pad = plugged;
       ShowWindow(true);
     }},
    {"instructions, continue prompt (animated)", Kind::Is::kDrawing,
     [](Game& g, double s) {
       EndedByKey(
           s, [&] { ContinuePrompt(g); }, XK_space);
     }},
    {"Sleep", Kind::Is::kIdle,
     [](Game& g, double s) { g.clock.Sleep(std::max(1, static_cast<int>(std::lround(s)))); }},
    {"pause (black palette, Sleep)", Kind::Is::kIdle,
     [](Game& g, double s) {
       for (int n = 1; n <= 15; ++n) g.video.SetPaletteEntry(n, 0);
       g.clock.Sleep(std::max(1, static_cast<int>(std::lround(s))));
       g.video.RestorePalette();
     }},
    // Entering a name: the blinking cursor redraws its two pixel rows about 4.4 times a second.
    {"line entry (blinking cursor)", Kind::Is::kIdle,
     [](Game& g, double s) {
       g.video.Locate(25, 31);
       EndedByKey(s, [&] { g.keyboard.ReadLine("Enter your name: ", false); });
     }},
    {"standing snake in a level (its clock running)", Kind::Is::kIdle,
     [](Game& g, double s) {
       StandSnake(g);
       LevelPlay play;
       EndedByKey(
           s, [&] { HandleStop(g, play); }, XK_Up);
     }},
    {"standing snake in the passageway, bonus stage", Kind::Is::kIdle,
     [](Game& g, double s) {
       StandSnake(g);
       g.video.DrawLine(300, 198, 340, 198, 2);  // the snake set going ends the stage at its step
       EndedByKey(
           s, [&] { RunStage(g, [](int colour) { return colour == 2; }); }, XK_Up);
     }},
    // The challenge stage's stop wait: the shared stop with the stage's wait, a step pass a
    // pass and idle between the clock's seconds (its rules are the stage's own, inside it).
    {"standing snake in a challenge stage", Kind::Is::kIdle,
     [](Game& g, double s) {
       StandSnake(g);
       struct StageWait final : StopRules {
         std::optional<StopOutcome> BeforeTrapped(Game&) override { return std::nullopt; }
         double WaitPassCost() const override { return pace::kStepPass; }
         std::optional<StopOutcome> Key(Game&) override { return StopOutcome::kOver; }
       } wait;
       EndedByKey(
           s, [&] { RunStop(g, wait); }, XK_Up);
     }},
    // Red Spots Before Your Eyes: the player hesitates, and a spot is drawn at every pass,
    // at the snake's pace; the screen moves as much as under the snake, so its target is his.
    {"red spots wait (a step pass, PollKey, Now and a spot each pass)", Kind::Is::kMotion,
     [](Game& g, double s) {
       const double end = g.clock.Model() + s;
       while (g.clock.Model() < end) {
         g.clock.Spend(pace::kStepPass);
         g.keyboard.PollKey();
         g.clock.Now();
         g.video.SetPixel(static_cast<int>(g.random.Rnd() * 637 + 1.5),
                          static_cast<int>(g.random.Rnd() * 390 + 3.5), 1);
       }
     }},
    {"snake running (fastest step delay)", Kind::Is::kMotion,
     [](Game& g, double s) {
       const double end = g.clock.Model() + s;
       const long stepDelay = 1;
       int x = 2, y = 200;
       while (g.clock.Model() < end) {
         g.clock.Spend(pace::kStepPass);
         g.clock.Delay(stepDelay);
         g.clock.Now();
         g.video.SetPixel(x, y, 14);
         g.video.SetPixel(x, y + 1, 14);
         if (++x > 637) {
           x = 2;
           y = y > 380 ? 20 : y + 3;
         }
       }
     }},
    // Last: the game's clock stands still meanwhile, and a wait after it would catch up.
    {"floor: bare wakes, 18.2 a second", Kind::Is::kFloor,
     [](Game&, double s) { BareWakes(s, false); }},
    {"floor: the same, each sending the X server a request", Kind::Is::kFloor,
     [](Game&, double s) { BareWakes(s, true); }},
};

}  // namespace

int main(int argc, char** argv) {
  const bool withPad = argc > 1 && std::strcmp(argv[1], "--pad") == 0;
  if (withPad) {
    --argc;
    ++argv;
  }
  const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
  try {
    SdlWindow window(WindowOptions{.scale = 1});
    if (withPad) {
      const int index = SDL_JoystickAttachVirtual(
          SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
      pad = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
      if (!pad) throw std::runtime_error(std::string("no virtual pad: ") + SDL_GetError());
    }
    Platform p(window);
    Game g(p);
    DrawScreen(p.video);
    p.clock.Hold(0.5);  // opening and the first present are not part of waiting
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_Window* w = GameWindow();
        w && SDL_GetWindowWMInfo(w, &info) && info.subsystem == SDL_SYSWM_X11)
      gameWindow = info.info.x11.window;
    keyDisplay = XOpenDisplay(nullptr);

    // Names to pick by, separated by commas ("continue,floor").
    const std::string only = argc > 2 ? argv[2] : "";
    const auto picked = [&](const char* name) {
      for (std::size_t from = 0; from <= only.size();) {
        const std::size_t to = std::min(only.find(',', from), only.size());
        if (std::strstr(name, only.substr(from, to - from).c_str())) return true;
        from = to + 1;
      }
      return false;
    };
    double worst[4] = {}, worstPace = 0, worstKey = 0;
    for (const Kind& kind : kKinds) {
      if (!picked(kind.name)) continue;
      DrawScreen(p.video);
      p.clock.Hold(0.2);  // the redraw of the whole screen is not part of the wait
      pressed = {};
      const long wakes0 = Wakes();
      const std::uint64_t presents0 = window.Presents();
      const double cpu0 = CpuSeconds();
      const double model0 = p.clock.Model();
      const auto wall0 = std::chrono::steady_clock::now();
      kind.run(g, seconds);
      const auto wall1 = std::chrono::steady_clock::now();
      const double wall = std::chrono::duration<double>(wall1 - wall0).count();
      const double share = 100 * (CpuSeconds() - cpu0) / wall;
      // The modelled clock against the wall clock, over the whole wait.
      const double off = 100 * std::abs(p.clock.Model() - model0 - wall) / wall;
      std::printf(
          "idle_cpu_bench: %-48s %5.2f s: %6.3f %% of one core, %5.1f wakes and %4.1f presents a"
          " second",
          kind.name, wall, share, static_cast<double>(Wakes() - wakes0) / wall,
          static_cast<double>(window.Presents() - presents0) / wall);
      if (kind.is != Kind::Is::kFloor) std::printf(", clock off by %.2f %%", off);
      // From the press to the wait's end; an animated prompt looks for a key between steps.
      if (pressed != std::chrono::steady_clock::time_point{}) {
        const double key = 1000 * std::chrono::duration<double>(wall1 - pressed).count();
        std::printf(", key answered in %.1f ms", key);
        if (kind.is == Kind::Is::kIdle) worstKey = std::max(worstKey, key);
      }
      std::printf("\n");
      std::fflush(stdout);
      if (kind.is != Kind::Is::kFloor) worstPace = std::max(worstPace, off);
      double& w = worst[static_cast<int>(kind.is)];
      w = std::max(w, share);
    }
    std::printf(
        "idle_cpu_bench: worst idle wait %.3f %% (target 0.05 %%), worst drawing wait %.2f %%"
        " (target < 2 %%), worst motion %.2f %% (target < 5 %%), clock off by %.2f %% at most"
        " (target 1 %%), a key answered in %.1f ms at most in an idle wait (target a frame),"
        " peak resident memory %.1f MB (target < 40 MB); the floor, wakes at the clock's ticks,"
        " up to %.3f %%\n",
        worst[0], worst[1], worst[2], worstPace, worstKey, PeakMegabytes(), worst[3]);
  } catch (const ProgramExit& e) {
    return e.status;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "idle_cpu_bench: %s\n", e.what());
    return 1;
  }
}
