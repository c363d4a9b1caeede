// Start-up seen from outside: from exec to the first picture on the screen, for the game and
// for minimal_window (the least an SDL2 program does to show a frame), run in turns in the
// same run so that both meet the same load.
//
//   xvfb-run -a startup_bench [ROUNDS [DIR [OPTION...]]]
//
// The bench watches the X server, not the program: it is told of each top-level window made
// (SubstructureNotify on the root window) and of each drawing into it (the DAMAGE extension),
// and reads back what was drawn until it holds a pixel that is not black: the first picture.
// The last change comes with it, once the window has been still for half a second: the title
// fully drawn (a picture sent in parts is drawn at its last part). The reads stop at the first
// strip of rows that is not black, so that the bench, which shares the core, is soon back for
// the next drawing. The program under test runs as a player runs it; nothing in it is told that it
// is watched.
//
// The game runs twice a round: at its first start (an empty data directory, its files made)
// and at a later one (the same directory, its files there). The minimal program runs at
// 640x480 and at the size of the game's window (at the largest scale that fits the screen
// the game has four or more times the pixels to draw). DIR holds those directories
// (default: the working directory); it should be on the disk a player's files are on. The
// OPTIONs go to the game (--mute, --scale 1).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }  // a window gone or not yet mapped

struct Startup {
  std::optional<double> firstPicture;  // ms from exec
  double lastChange = 0;               // ms from exec
  int width = 0, height = 0;           // of its first window
};

class Watcher {
 public:
  Watcher() {
    display_ = XOpenDisplay(nullptr);
    if (!display_) throw std::runtime_error("no X display (run it under xvfb-run -a)");
    int error = 0;
    if (!XDamageQueryExtension(display_, &damageEvent_, &error))
      throw std::runtime_error("the X server has no DAMAGE extension");
    XSetErrorHandler(IgnoreErrors);
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    XSync(display_, False);
  }
  ~Watcher() { XCloseDisplay(display_); }

  Startup Run(const std::vector<std::string>& args) {
    Drain();
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    Startup result;
    pid_t pid = 0;
    const Clock::time_point exec = Clock::now();
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
      throw std::runtime_error("cannot run " + args[0]);
    Clock::time_point last = exec;
    const Clock::time_point giveUp = exec + std::chrono::seconds(5);
    for (;;) {
      const Clock::time_point now = Clock::now();
      // Still for half a second after the first picture: drawn.
      if (result.firstPicture && now > last + std::chrono::milliseconds(500)) break;
      if (now > giveUp) break;
      if (XPending(display_) == 0) {
        pollfd fd{ConnectionNumber(display_), POLLIN, 0};
        poll(&fd, 1, 20);
        continue;
      }
      XEvent e;
      XNextEvent(display_, &e);
      const Clock::time_point at = Clock::now();
      if (e.type == CreateNotify && e.xcreatewindow.parent == DefaultRootWindow(display_)) {
        const Window w = e.xcreatewindow.window;
        if (result.width == 0) {
          result.width = e.xcreatewindow.width;
          result.height = e.xcreatewindow.height;
        }
        damages_.push_back(XDamageCreate(display_, w, XDamageReportRawRectangles));
        // Drawn into before the damage object was made: only a look now can tell.
        if (!result.firstPicture &&
            NotBlack(w, 0, 0, e.xcreatewindow.width, e.xcreatewindow.height))
          result.firstPicture = Ms(Clock::now() - exec);
      } else if (e.type == damageEvent_ + XDamageNotify) {
        const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(e);
        last = at;
        if (!result.firstPicture &&
            NotBlack(d.drawable, d.area.x, d.area.y, d.area.width, d.area.height))
          result.firstPicture = Ms(at - exec);
      }
    }
    result.lastChange = Ms(last - exec);
    kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 200 && waitpid(pid, &status, WNOHANG) == 0; ++i) usleep(10000);
    if (waitpid(pid, &status, WNOHANG) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    damages_.clear();  // freed with their windows
    return result;
  }

 private:
  void Drain() {
    XSync(display_, False);
    while (XPending(display_) > 0) {
      XEvent e;
      XNextEvent(display_, &e);
    }
  }

  bool NotBlack(Drawable w, int x, int y, int width, int height) {
    constexpr int kStrip = 16;  // rows read at once
    for (int top = y; top < y + height; top += kStrip) {
      const int rows = std::min(kStrip, y + height - top);
      if (width <= 0 || rows <= 0) return false;
      XImage* image = XGetImage(display_, w, x, top, static_cast<unsigned>(width),
                                static_cast<unsigned>(rows), AllPlanes, ZPixmap);
      if (!image) return false;
      bool found = false;
      for (int row = 0; row < rows && !found; ++row)
        for (int col = 0; col < width && !found; ++col)
          found = (XGetPixel(image, col, row) & 0xffffff) != 0;
      XDestroyImage(image);
      if (found) return true;
    }
    return false;
  }

  Display* display_ = nullptr;
  int damageEvent_ = 0;
  std::vector<Damage> damages_;
};

struct Series {
  std::string name;
  std::vector<double> first, last, overFloor, overSized, drawnOverFloor, drawnOverSized;
};

void Print(const char* what, std::vector<double> v) {
  if (v.empty()) return;
  std::sort(v.begin(), v.end());
  const double median =
      v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  std::printf("  %-36s median %6.1f ms, range %6.1f-%6.1f\n", what, median, v.front(), v.back());
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const std::filesystem::path dir =
        std::filesystem::absolute(argc > 2 ? argv[2] : ".") / "startup_bench_data";
    Watcher watcher;
    std::vector<Series> series(4);
    series[0].name = "minimal SDL2 window, 640x480";
    series[1].name = "minimal SDL2 window, the game's size";
    series[2].name = "kelmo, first start";
    series[3].name = "kelmo, later start";
    int missed = 0;
    for (int round = 0; round < rounds; ++round) {
      std::filesystem::remove_all(dir);
      std::filesystem::create_directories(dir);
      std::vector<std::string> game{KELMO_BINARY, "--dir", dir.string()};
      game.insert(game.end(), argv + std::min(argc, 3), argv + argc);
      const Startup floor = watcher.Run({KELMO_MINIMAL_WINDOW});
      const Startup first = watcher.Run(game);
      const Startup later = watcher.Run(game);
      const Startup sized = watcher.Run(
          {KELMO_MINIMAL_WINDOW, std::to_string(first.width), std::to_string(first.height)});
      const Startup* runs[] = {&floor, &sized, &first, &later};
      for (int i = 0; i < 4; ++i) {
        if (!runs[i]->firstPicture) {
          ++missed;
          continue;
        }
        series[i].first.push_back(*runs[i]->firstPicture);
        series[i].last.push_back(runs[i]->lastChange);
        if (i >= 2 && floor.firstPicture) {
          series[i].overFloor.push_back(*runs[i]->firstPicture - *floor.firstPicture);
          series[i].drawnOverFloor.push_back(runs[i]->lastChange - floor.lastChange);
        }
        if (i >= 2 && sized.firstPicture) {
          series[i].overSized.push_back(*runs[i]->firstPicture - *sized.firstPicture);
          series[i].drawnOverSized.push_back(runs[i]->lastChange - sized.lastChange);
        }
      }
      if (round == 0)
        std::printf("startup_bench: the game's window is %dx%d\n", first.width, first.height);
    }
    std::filesystem::remove_all(dir);
    std::printf("startup_bench: %d rounds, from exec\n", rounds);
    for (const Series& s : series) {
      std::printf("%s\n", s.name.c_str());
      Print("first picture", s.first);
      Print("last change (drawn)", s.last);
      Print("over the minimal's, 640x480", s.overFloor);
      Print("over the minimal's, the game's size", s.overSized);
      Print("drawn, over minimal's, 640x480", s.drawnOverFloor);
      Print("drawn, over minimal's, game's size", s.drawnOverSized);
    }
    if (missed) std::printf("startup_bench: %d runs showed no picture within 5 s\n", missed);
    return missed ? 1 : 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "startup_bench: %s\n", e.what());
    return 1;
  }
}
