// The window back end under a real X server, driven by run_window_test.sh:
//
//   kelmo_window_probe run DIR KEYS   opens the window at scale 1, draws the test picture,
//                                     echoes KEYS key presses on row 5, then writes DIR/ready
//                                     and waits until the window is closed (exit 0) or a
//                                     minute has passed (exit 3); every key is also added to
//                                     DIR/keys, one a line
//   kelmo_window_probe entry DIR      opens the window at scale 1, draws the test picture and
//                                     enters a line on row 5 after the prompt "Name: ", its
//                                     cursor blinking; writes DIR/ready once shown, then the
//                                     line entered and the modelled seconds the entry took to
//                                     DIR/line, and waits as run does
//   kelmo_window_probe check FILE.xwd SCALE ECHO [on|off]
//                                     checks a screenshot of that window: the picture with
//                                     ECHO on row 5, at SCALE, centred on black; with the line
//                                     entry's cursor after ECHO shown (on) or not (off)
//   kelmo_window_probe watch          prints "ready", then a line for each top-level window
//                                     that is created, mapped, unmapped or destroyed
//                                     ("map 0x400002 KELMO"), until it is killed
//   kelmo_window_probe cursor         prints "hidden" when the pointer shows no pixel where it
//                                     is now, "shown" otherwise
//   kelmo_window_probe icon WINDOW    checks the icon that the window gives the window
//                                     manager: 32x32, the snake's yellow and the white
//                                     window on black
//   kelmo_window_probe cover          shows a white window over the whole screen and takes it
//                                     away again
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/platform.h"
#include "platform/sdl/window.h"
#include "tests/headless/headless.h"
#include "tests/window/xwd.h"

// Last: Xlib's macros (None, Bool, Status) must not reach the headers above.
#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace kelmo {
namespace {

constexpr int kEchoRow = 5;
const std::string kTitle = "KELMO WINDOW TEST";

// Boxes of distinct colours; entry 1 is changed to red 55 and entry 15 to bright magenta, so
// the check sees the palette reach the window.
void DrawPicture(Video& v) {
  v.SetGraphicsMode();
  v.FillBox(40, 100, 199, 179, 4);
  v.FillBox(220, 100, 379, 179, 10);
  v.FillBox(400, 100, 559, 179, 9);
  v.FillBox(40, 200, 199, 279, 1);
  v.FillBox(379, 279, 220, 200, 15);  // corners in the other order
  v.FillBox(0, 470, 639, 479, 14);    // the bottom edge, to catch a shifted picture
  v.SetPaletteEntry(1, 55);
  v.SetPaletteEntry(15, 63 + 65536L * 63);
  v.SetTextColour(14);
  v.Locate(3, 1);
  v.PrintText(kTitle, false);
}

// A key as the echo shows it: printable characters as they are, others as their codes.
std::string Describe(const std::string& key) {
  if (key.size() == 1 && key[0] >= ' ' && key[0] < 127) return key;
  std::string s;
  for (unsigned char c : key) s.append(s.empty() ? "" : ",").append(std::to_string(c));
  return s;
}

int Run(const std::string& dir, int keys) {
  SdlWindow window(WindowOptions{.scale = 1});
  Platform p(window);
  DrawPicture(p.video);
  std::ofstream log(dir + "/keys");
  const double end = p.clock.Model() + 60;
  auto next = [&] {
    std::string key;
    while (key.empty()) {
      if (p.clock.Model() > end) throw ProgramExit{3};
      key = p.keyboard.PollKey();
    }
    log << Describe(key) << std::endl;
    return key;
  };
  std::string echo;
  for (int got = 0; got < keys; ++got) {
    if (!echo.empty()) echo += ' ';
    echo += Describe(next());
    p.video.Locate(kEchoRow, 1);
    p.video.PrintText(echo, false);
  }
  p.clock.Hold(0.5);  // long enough to be presented
  std::ofstream(dir + "/ready") << echo << '\n';
  for (;;) next();  // until the window is closed, or the time is up
}

// Until the window is closed, or a minute has passed.
[[noreturn]] void WaitForClose(Platform& p) {
  const double end = p.clock.Model() + 60;
  for (;;) {
    p.keyboard.PollKey();
    if (p.clock.Model() > end) throw ProgramExit{3};
  }
}

int Entry(const std::string& dir) {
  SdlWindow window(WindowOptions{.scale = 1});
  Platform p(window);
  DrawPicture(p.video);
  p.clock.Hold(0.5);
  std::ofstream(dir + "/ready") << "ready\n";
  const double start = p.clock.Model();
  p.video.Locate(kEchoRow, 1);
  const std::string line = p.keyboard.ReadLine("Name: ", false);
  std::ofstream(dir + "/line") << line << ' ' << p.clock.Model() - start << '\n';
  WaitForClose(p);
}

// The line entry's cursor: the two bottom pixel rows of the cell, in the text colour.
void DrawCursor(Video& v, int row, int column) {
  const int x = 8 * (column - 1), y = 16 * row - 2;
  v.FillBox(x, y, x + 7, y + 1, v.TextColour());
}

int Check(const std::string& file, int scale, const std::string& echo, const std::string& cursor) {
  const test::Screenshot shot = test::ReadXwd(file);
  const test::Placement at = test::PlaceSurface(shot);
  int faults = 0;
  auto fault = [&](const std::string& what) {
    if (++faults <= 10) std::fprintf(stderr, "%s\n", what.c_str());
  };
  if (at.scale != scale) {
    fault("the screenshot is " + std::to_string(shot.width) + "x" + std::to_string(shot.height) +
          ", not a window at scale " + std::to_string(scale));
    return 1;
  }

  // What the window should show, drawn by the same code on the headless back end.
  Headless headless;
  Platform expected(headless);
  DrawPicture(expected.video);
  expected.video.Locate(kEchoRow, 1);
  expected.video.PrintText(echo, false);
  if (cursor == "on") DrawCursor(expected.video, kEchoRow, static_cast<int>(echo.size()) + 1);
  const Palette& palette = expected.video.CurrentPalette();

  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const int sx = (x - at.left) / at.scale, sy = (y - at.top) / at.scale;
      const bool inside = x >= at.left && y >= at.top && sx < kScreenWidth && sy < kScreenHeight;
      std::uint32_t want = 0;
      if (inside) {
        const Rgb c = palette[expected.video.GetPixel(sx, sy)];
        want = std::uint32_t{ToByte(c.r)} << 16 | std::uint32_t{ToByte(c.g)} << 8 | ToByte(c.b);
      }
      const std::uint32_t got = shot.At(x, y);
      if (got != want) {
        char line[160];
        std::snprintf(line, sizeof line, "screen (%d,%d) %s (%d,%d): %06x, expected %06x", x, y,
                      inside ? "surface" : "border", sx, sy, got, want);
        fault(line);
      }
    }
  }
  // The text read back from the screenshot alone, as kelmo_xwd_text does.
  const std::string title = test::ShotRow(shot, at, 3).substr(0, kTitle.size());
  if (title != kTitle) fault("row 3 reads \"" + title + "\"");
  const std::string keys = test::ShotRow(shot, at, kEchoRow).substr(0, echo.size());
  if (keys != echo) fault("row 5 reads \"" + keys + "\", expected \"" + echo + "\"");
  if (faults > 0) {
    std::fprintf(stderr, "%d faults at scale %d\n", faults, scale);
    return 1;
  }
  std::printf("scale %d: picture, text and keys as expected%s\n", scale,
              cursor.empty() ? "" : (", the cursor " + cursor).c_str());
  return 0;
}

}  // namespace
}  // namespace kelmo

namespace {

// Xlib, looked up in the library at run time: the probe links SDL only.
struct Xlib {
  Xlib() {
    library = SDL_LoadObject("libX11.so.6");
    if (!library) throw std::runtime_error("cannot load libX11");
    Load(openDisplay, "XOpenDisplay");
    Load(selectInput, "XSelectInput");
    Load(sync, "XSync");
    Load(nextEvent, "XNextEvent");
    Load(fetchName, "XFetchName");
    Load(internAtom, "XInternAtom");
    Load(getWindowProperty, "XGetWindowProperty");
    Load(free, "XFree");
    Load(closeDisplay, "XCloseDisplay");
    Load(createWindow, "XCreateWindow");
    Load(mapWindow, "XMapWindow");
    Load(destroyWindow, "XDestroyWindow");
    display = openDisplay(nullptr);
    if (!display) throw std::runtime_error("cannot open the display");
  }
  ~Xlib() {
    if (display) closeDisplay(display);
    SDL_UnloadObject(library);
  }
  Xlib(const Xlib&) = delete;
  Xlib& operator=(const Xlib&) = delete;
  template <typename F>
  void Load(F& f, const char* name) {
    f = reinterpret_cast<F>(SDL_LoadFunction(library, name));
    if (!f) throw std::runtime_error(std::string("no ") + name + " in libX11");
  }

  void* library = nullptr;
  Display* display = nullptr;
  Display* (*openDisplay)(const char*) = nullptr;
  int (*selectInput)(Display*, Window, long) = nullptr;
  int (*sync)(Display*, Bool) = nullptr;
  int (*nextEvent)(Display*, XEvent*) = nullptr;
  Status (*fetchName)(Display*, Window, char**) = nullptr;
  Atom (*internAtom)(Display*, const char*, Bool) = nullptr;
  int (*getWindowProperty)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*,
                           unsigned long*, unsigned long*, unsigned char**) = nullptr;
  int (*free)(void*) = nullptr;
  int (*closeDisplay)(Display*) = nullptr;
  Window (*createWindow)(Display*, Window, int, int, unsigned, unsigned, unsigned, int, unsigned,
                         Visual*, unsigned long, XSetWindowAttributes*) = nullptr;
  int (*mapWindow)(Display*, Window) = nullptr;
  int (*destroyWindow)(Display*, Window) = nullptr;
};

std::string Id(Window w) {
  char id[32];
  std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(w));
  return id;
}

// Top-level windows coming and going, as the root window sees them.
int Watch() {
  Xlib x;
  const Window root = DefaultRootWindow(x.display);
  x.selectInput(x.display, root, SubstructureNotifyMask);
  x.sync(x.display, False);
  std::printf("ready\n");
  std::fflush(stdout);
  for (;;) {
    XEvent e;
    x.nextEvent(x.display, &e);
    std::string line;
    switch (e.type) {
      case CreateNotify: line = "create " + Id(e.xcreatewindow.window); break;
      case MapNotify: {
        line = "map " + Id(e.xmap.window);
        char* name = nullptr;
        if (x.fetchName(x.display, e.xmap.window, &name) && name) {
          line += std::string(" ") + name;
          x.free(name);
        }
        break;
      }
      case UnmapNotify: line = "unmap " + Id(e.xunmap.window); break;
      case DestroyNotify: line = "destroy " + Id(e.xdestroywindow.window); break;
      default: continue;
    }
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  }
}

// The pointer's picture where it is now, as the server draws it.
int Pointer() {
  Xlib x;
  void* fixes = SDL_LoadObject("libXfixes.so.3");
  if (!fixes) throw std::runtime_error("cannot load libXfixes");
  auto queryVersion = reinterpret_cast<Status (*)(Display*, int*, int*)>(
      SDL_LoadFunction(fixes, "XFixesQueryVersion"));
  auto getCursorImage = reinterpret_cast<XFixesCursorImage* (*)(Display*)>(
      SDL_LoadFunction(fixes, "XFixesGetCursorImage"));
  int major = 4, minor = 0;
  if (!queryVersion || !getCursorImage || !queryVersion(x.display, &major, &minor))
    throw std::runtime_error("no XFIXES");
  XFixesCursorImage* image = getCursorImage(x.display);
  if (!image) throw std::runtime_error("cannot read the pointer's picture");
  int seen = 0;
  for (int i = 0; i < image->width * image->height; ++i) seen += (image->pixels[i] >> 24) != 0;
  std::printf("%s\n", seen > 0 ? "shown" : "hidden");
  x.free(image);
  return 0;
}

// A white window over the whole screen, shown and taken away: what was under it must be drawn
// again by its owners, the server keeping nothing of it.
int Cover() {
  Xlib x;
  const int screen = DefaultScreen(x.display);
  XSetWindowAttributes a{};
  a.override_redirect = True;
  a.background_pixel = WhitePixel(x.display, screen);
  const Window w =
      x.createWindow(x.display, RootWindow(x.display, screen), 0, 0,
                     static_cast<unsigned>(DisplayWidth(x.display, screen)),
                     static_cast<unsigned>(DisplayHeight(x.display, screen)), 0, CopyFromParent,
                     InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
  x.mapWindow(x.display, w);
  x.sync(x.display, False);
  x.destroyWindow(x.display, w);
  x.sync(x.display, False);
  return 0;
}

// The icon as a window manager reads it: _NET_WM_ICON, width, height and ARGB pixels.
int Icon(Window window) {
  Xlib x;
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom icon = x.internAtom(x.display, "_NET_WM_ICON", False);
  if (x.getWindowProperty(x.display, window, icon, 0, 1 << 20, False, XA_CARDINAL, &type, &format,
                          &items, &after, &data) != Success ||
      !data || format != 32) {
    std::fprintf(stderr, "the window has no icon\n");
    return 1;
  }
  // Xlib hands 32-bit items over as longs.
  const auto* values = reinterpret_cast<const unsigned long*>(data);
  int faults = 0;
  if (items < 2 || values[0] != 32 || values[1] != 32 || items < 2 + 32 * 32) {
    std::fprintf(stderr, "the icon is not 32x32 (%lu items)\n", items);
    ++faults;
  } else {
    int black = 0, yellow = 0, white = 0, seeThrough = 0;
    for (unsigned long i = 2; i < 2 + 32 * 32; ++i) {
      const unsigned long argb = values[i] & 0xffffffffUL;
      if ((argb >> 24) != 0xff) ++seeThrough;
      const unsigned long rgb = argb & 0xffffff;
      black += rgb == 0;
      white += rgb == 0xffffff;
      yellow += (rgb >> 16) > 0xc0 && ((rgb >> 8) & 0xff) > 0xc0 && (rgb & 0xff) < 0x80;
    }
    std::printf("icon 32x32: %d black, %d yellow, %d white, %d not opaque\n", black, yellow, white,
                seeThrough);
    if (black < 32 * 32 / 2 || yellow < 20 || white < 4 || seeThrough > 0) ++faults;
  }
  x.free(data);
  return faults > 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "run" && argc == 4) return kelmo::Run(argv[2], std::atoi(argv[3]));
    if (mode == "entry" && argc == 3) return kelmo::Entry(argv[2]);
    if (mode == "check" && (argc == 5 || argc == 6))
      return kelmo::Check(argv[2], std::atoi(argv[3]), argv[4], argc == 6 ? argv[5] : "");
    if (mode == "watch" && argc == 2) return Watch();
    if (mode == "cursor" && argc == 2) return Pointer();
    if (mode == "icon" && argc == 3) return Icon(std::strtoul(argv[2], nullptr, 0));
    if (mode == "cover" && argc == 2) return Cover();
    std::fprintf(
        stderr,
        "usage: kelmo_window_probe run DIR KEYS | entry DIR | check FILE.xwd SCALE ECHO [on|off]"
        " | watch |"
        " cursor | icon WINDOW | cover\n");
    return 2;
  } catch (const kelmo::ProgramExit& e) {
    if (e.status == 3) std::fprintf(stderr, "kelmo_window_probe: the window was not closed\n");
    return e.status;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kelmo_window_probe: %s\n", e.what());
    return 1;
  }
}
