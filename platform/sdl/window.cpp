#include "platform/sdl/window.h"

#include <SDL.h>
#include <unistd.h>
#if __has_include(<sys/mman.h>)
#include <sys/mman.h>  // the surface prefaulted where the system can
#endif

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/host/frame_step.h"
#include "platform/host/key_repeat.h"
#include "platform/host/wall_pace.h"
#include "platform/platform.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/controller.h"
#include "platform/sdl/icon.h"
#include "platform/sdl/keymap.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/x11.h"
#include "platform/system_file.h"

namespace kelmo {

namespace {

// The window's events are looked at no more often than this while the program runs.
constexpr double kPumpInterval = 0.001;
// SDL looks at them at least this often, whether anything came or not.
constexpr double kPumpAtLeast = 0.5;
// Changes up to this many bytes of the window's pixels go out as plain X11 image requests;
// larger ones through SDL's shared memory.
constexpr long kSmallUpdate = 64 * 1024;

std::runtime_error Failure(const std::string& what) {
  return std::runtime_error(what + ": " + SDL_GetError());
}

bool Set(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

// SDL's video drivers that can show a window here, in SDL's order. Those that show nothing
// are left out, and so is Wayland where it cannot connect at all: libwayland would first
// print a complaint of its own about XDG_RUNTIME_DIR.
std::string DriversThatShow() {
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool waylandReachable =
      Set("XDG_RUNTIME_DIR") || Set("WAYLAND_SOCKET") || (wayland && wayland[0] == '/');
  std::string list;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string name = SDL_GetVideoDriver(i);
    if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
    if (name == "wayland" && !waylandReachable) continue;
    list += (list.empty() ? "" : ",") + name;
  }
  return list;
}

// A whole picture drawn into the window's surface writes every page of it: faulted in by one
// call, they cost far less than a fault each. Where the call fails the picture faults them.
void Prefault(const SDL_Surface& surface) {
#ifdef MADV_POPULATE_WRITE
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto from = reinterpret_cast<std::uintptr_t>(surface.pixels);
  const std::uintptr_t to =
      from + static_cast<std::uintptr_t>(surface.pitch) * static_cast<std::uintptr_t>(surface.h);
  const std::uintptr_t start = from & ~(page - 1);
  madvise(static_cast<std::uint8_t*>(surface.pixels) - (from - start), to - start,
          MADV_POPULATE_WRITE);
#else
  (void)surface;
#endif
}

}  // namespace

struct SdlWindow::Impl {
  ~Impl();

  double Wall() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  void Pump(Platform& p);
  void Pumped(Platform& p);
  void Handle(const SDL_Event& e, Platform& p);
  void Wait(double seconds, Platform& p);
  void KeyDown(const SDL_KeyboardEvent& key, Platform& p);
  bool Due(const Platform& p) const;
  void Present(Platform& p);
  bool PresentToSurface(const Platform& p);
  void PresentWithRenderer(const Platform& p);
  void ToggleFullScreen();
  void SetIcon();
  void SaveScreenshot(const Platform& p) const;
  bool PresentParts(const Platform& p, SDL_Surface* surface, const FramePlacement& at,
                    const std::uint32_t colours[16]);
  void FinishStart();
  // The colours the window shows for the palette the game has set.
  Palette Shown(const Palette& palette) const { return ShownPalette(palette, options.palette); }

  WindowOptions options;

  bool video = false;
  SDL_Window* window = nullptr;
  // Only where the window has no surface of its own (no window system framebuffer).
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  std::unique_ptr<SdlAudio> audio;
  std::unique_ptr<X11Updates> x11;  // small updates, where the window is on X11
  bool started = false;
  std::unique_ptr<SdlControllers> controllers;  // none in a replay
  std::chrono::steady_clock::time_point start;
  WallPace pace;          // on the display's refresh, once it is known
  double pumped = -1;     // wall time of the last look at the events
  double sdlPumped = -1;  // and of SDL's last look at the window system

  // What the window shows: the surface and palette last presented, and where.
  std::array<std::uint8_t, kScreenWidth * kScreenHeight> shown{};
  Palette shownPalette{};
  std::uint64_t shownVersion = 0;
  SDL_Surface* shownOn = nullptr;
  FramePlacement shownAt;
  std::uint64_t presents = 0;
  bool stale = true;     // the window needs drawing whatever the surface did
  bool repaint = false;  // the window system lost what the window showed
  // The window shows more of the picture than the surface holds (PresentParts).
  bool surfaceBehind = false;

  // Full screen: by the window manager, or (without one) by covering the display ourselves.
  enum class Screen { kWindow, kManaged, kCovering } screen = Screen::kWindow;
  SDL_Rect windowed{};  // where the window was before it covered the display

  KeyRepeat repeat;
};

SdlWindow::Impl::~Impl() {
  IgnoreX11Errors();
  controllers.reset();
  audio.reset();
  x11.reset();
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
}

SdlWindow::SdlWindow(const WindowOptions& options) : impl_(std::make_unique<Impl>()) {
  Impl& w = *impl_;
  w.options = options;
  int scale = options.scale;
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  origin_ = std::fmod(std::chrono::duration<double>(sinceEpoch).count(), 86400.0);
  // The window's own surface, written by us and sent to the window system as it is: SDL
  // would otherwise put a renderer behind it, which without a GPU means OpenGL in software
  // redrawing the whole scaled picture at every update.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest neighbour, where a renderer is used
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");          // the pace is ours
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");  // a window, not a game mode
  // Without a display SDL would fall back to drivers that show nothing; a game nobody can
  // see must not start unless they were asked for by name.
  const bool asked = SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr;
  CatchX11Errors();
  if (!asked) SDL_SetHint(SDL_HINT_VIDEODRIVER, DriversThatShow().c_str());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (!asked && !Set("DISPLAY") && !Set("WAYLAND_DISPLAY"))
      throw std::runtime_error(
          "no display to open the window on (DISPLAY or WAYLAND_DISPLAY is not set)");
    if (!asked && Set("DISPLAY"))
      throw Failure(std::string("cannot open a window on the display ") + std::getenv("DISPLAY"));
    throw Failure("cannot open a window");
  }
  w.video = true;

  // The largest scale that fits the display, room left for the title bar; a scale asked for
  // (--scale) that does not fit would open the window partly off the screen.
  SDL_Rect usable{0, 0, kScreenWidth, kScreenHeight};
  const bool known = SDL_GetDisplayUsableBounds(0, &usable) == 0;
  const int fits = std::max(1, std::min(usable.w / kScreenWidth, (usable.h - 64) / kScreenHeight));
  if (scale <= 0) {
    scale = fits;
  } else if (known && scale > fits) {
    std::cerr << "kelmo: --scale " << scale << " does not fit the screen; scale " << fits
              << " used\n";
    scale = fits;
  }
  // Hidden until it has its icon and pointer, so that it is mapped once, as it will stay.
  w.window = SDL_CreateWindow("KELMO", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              kScreenWidth * scale, kScreenHeight * scale,
                              SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w.window) throw Failure("cannot open a window");
  EndOnX11Errors(w.window);
  SDL_SetWindowMinimumSize(w.window, kScreenWidth, kScreenHeight);
  w.SetIcon();
  SDL_ShowCursor(SDL_DISABLE);  // over the window only

  if (!SDL_GetWindowSurface(w.window)) {
    // No framebuffer from the window system (some drivers have none): draw with a renderer.
    w.renderer = SDL_CreateRenderer(w.window, -1, 0);
    if (!w.renderer) w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_SOFTWARE);
    if (!w.renderer) throw Failure("cannot draw in the window");
    w.texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  kScreenWidth, kScreenHeight);
    if (!w.texture) throw Failure("cannot draw in the window");
  }
  if (!w.renderer) w.x11 = std::make_unique<X11Updates>(w.window);
  SDL_ShowWindow(w.window);
  if (options.fullscreen) w.ToggleFullScreen();  // the toggle then brings the window back

  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(w.window);
  double frame = WallPace::kFrame;
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
    frame = 1.0 / mode.refresh_rate;
  w.pace = WallPace(frame);

  w.start = std::chrono::steady_clock::now();
}

// Once the first picture is out (or a sound comes before it): what takes milliseconds that the
// picture need not wait for. Looking for the sound device (or finding that there is none), the
// game controllers' start (a pad plugged in is found at their first look, as one plugged in
// later), the surface's memory for the first picture drawn into it.
void SdlWindow::Impl::FinishStart() {
  if (started) return;
  started = true;
  if (!options.ignoreKeys) controllers = std::make_unique<SdlControllers>();
  if (!renderer)
    if (const SDL_Surface* surface = SDL_GetWindowSurface(window)) Prefault(*surface);
  if (!options.mute) audio = std::make_unique<SdlAudio>(SdlAudio::kQuietClose, options.volume);
}

SdlWindow::~SdlWindow() = default;

void SdlWindow::Impl::SetIcon() {
  auto pixels = IconPixels();
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kIconSize, kIconSize, 32,
                                                         kIconSize * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;  // a window without its icon still plays
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

void SdlWindow::Impl::ToggleFullScreen() {
  stale = true;
  switch (screen) {
    case Screen::kManaged:
      SDL_SetWindowFullscreen(window, 0);
      screen = Screen::kWindow;
      return;
    case Screen::kCovering:
      SDL_SetWindowBordered(window, SDL_TRUE);
      SDL_SetWindowSize(window, windowed.w, windowed.h);
      SDL_SetWindowPosition(window, windowed.x, windowed.y);
      screen = Screen::kWindow;
      return;
    case Screen::kWindow: break;
  }
  if (FullScreenByWindowManager(window)) {
    if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) {
      screen = Screen::kManaged;
      return;
    }
  }
  // Nobody else will make the window cover the display: it does so itself, without borders.
  SDL_Rect display{};
  const int index = std::max(0, SDL_GetWindowDisplayIndex(window));
  if (SDL_GetDisplayBounds(index, &display) != 0) return;
  const SDL_Point at = WindowPosition(window);
  windowed.x = at.x;
  windowed.y = at.y;
  SDL_GetWindowSize(window, &windowed.w, &windowed.h);
  SDL_SetWindowBordered(window, SDL_FALSE);
  SDL_SetWindowPosition(window, display.x, display.y);
  SDL_SetWindowSize(window, display.w, display.h);
  SDL_RaiseWindow(window);
  screen = Screen::kCovering;
}

// Saves the picture in the screenshot directory under the local time; a second one within
// the same second does not replace the first.
void SdlWindow::Impl::SaveScreenshot(const Platform& p) const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::error_code error;
  const auto path = FreeScreenshotPath(options.screenshotDir, local, error);
  if (!path) {
    std::cerr << "kelmo: cannot save the screenshot in " << Utf8Of(options.screenshotDir) << ": "
              << error.message() << '\n';
  } else if (const Written written = WriteScreenshot(*path, p.video, options.palette); !written) {
    std::cerr << "kelmo: cannot save the screenshot " << Utf8Of(*path) << ": " << written.error
              << '\n';
  }
}

void SdlWindow::Impl::KeyDown(const SDL_KeyboardEvent& key, Platform& p) {
  if (key.repeat) return;  // repeats are made by KeyRepeat, on our own timing
  const SDL_Keycode sym = key.keysym.sym;
  const bool enter = sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
  if ((enter && (key.keysym.mod & KMOD_ALT)) || sym == SDLK_F11) {
    repeat.ReleaseAll();
    ToggleFullScreen();
    return;
  }
  if (sym == SDLK_PRINTSCREEN) {
    SaveScreenshot(p);  // a PC has no code for this key: the game never sees it
    return;
  }
  if (options.ignoreKeys) return;  // a replay: its keys are the recording's
  std::string text = KeyText(sym, key.keysym.scancode, key.keysym.mod);
  if (text.empty()) return;
  repeat.Press(key.keysym.scancode, text, Wall());
  p.keyboard.Press(std::move(text));
}

void SdlWindow::Impl::Handle(const SDL_Event& e, Platform& p) {
  switch (e.type) {
    case SDL_QUIT: throw ProgramExit{0};
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: throw ProgramExit{0};
        case SDL_WINDOWEVENT_FOCUS_LOST:
          repeat.ReleaseAll();  // the key-up will go to another window
          break;
        case SDL_WINDOWEVENT_EXPOSED: repaint = true; break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: stale = true; break;
        default: break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: stale = true; break;
    case SDL_KEYDOWN: KeyDown(e.key, p); break;
    case SDL_KEYUP: repeat.Release(e.key.keysym.scancode); break;
    default:
      if (controllers) controllers->Handle(e, p);
      break;
  }
}

void SdlWindow::Impl::Pump(Platform& p) {
  // One look at the window system for all events; SDL_PollEvent would look again for each.
  if (controllers) controllers->Update();
  SDL_PumpEvents();
  sdlPumped = Wall();
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) Handle(e, p);
  Pumped(p);
}

void SdlWindow::Impl::Pumped(Platform& p) {
  const double now = Wall();
  while (auto text = repeat.Due(now)) p.keyboard.Press(std::move(*text));
  if (audio) audio->Idle();
  pumped = now;
}

// Sleeps up to `seconds`, woken early by an event of the window; looks at the events too.
void SdlWindow::Impl::Wait(double seconds, Platform& p) {
  const bool hidden =
      (SDL_GetWindowFlags(window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
  const double slice = std::min(seconds, WallPace::kLongestIdle);
  // SDL's own wait reads the X connection several times before and after each wait, and for a
  // hidden window it looks every millisecond. Where the connection is the only source of
  // events besides the controllers' wake (no other device opened, nothing queued by SDL), the
  // wait is on those directly. A hidden window gets no keys: it waits so whatever else is open.
  const int controllerWake = controllers ? controllers->WakeFd() : -1;
  const bool onlyX11 =
      (SDL_WasInit(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) == 0 ||
       (controllerWake >= 0 && SDL_WasInit(SDL_INIT_SENSOR) == 0)) &&
      SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 0;
  if (hidden || onlyX11) {
    const X11Wait waited =
        seconds >= 0.001 ? WaitForX11(window, slice, controllerWake) : X11Wait::kNotX11;
    // Nothing came: SDL would find nothing to read either, but it still wants a look now and
    // then (it keeps the screen saver off).
    if (waited == X11Wait::kNothing && Wall() < sdlPumped + kPumpAtLeast) {
      Pumped(p);
      return;
    }
    if (waited != X11Wait::kNotX11) {
      Pump(p);
      return;
    }
  }
  if (hidden || seconds < 0.001) {
    std::this_thread::sleep_for(std::chrono::duration<double>(hidden ? slice : seconds));
    Pump(p);
    return;
  }
  SDL_Event e;
  // Whole milliseconds rounded up: one rounded down ends early and wakes twice.
  const int ms = static_cast<int>(std::ceil(slice * 1000));
  if (SDL_WaitEventTimeout(&e, ms)) Handle(e, p);
  Pumped(p);
}

bool SdlWindow::Impl::Due(const Platform& p) const {
  return stale || repaint || p.video.Version() != shownVersion ||
         Shown(p.video.CurrentPalette()) != shownPalette;
}

void SdlWindow::Impl::Present(Platform& p) {
  if (renderer || !PresentToSurface(p)) {
    PresentWithRenderer(p);
    std::memcpy(shown.data(), p.video.Pixels(), shown.size());
  }
  p.video.ForgetDrawn();  // `shown` holds all of it now, or the next present is whole
  ++presents;
  shownVersion = p.video.Version();
  shownPalette = Shown(p.video.CurrentPalette());
  stale = false;
  repaint = false;
  FinishStart();  // the first picture is out
}

bool SdlWindow::Impl::PresentToSurface(const Platform& p) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) return false;
  const FramePlacement at = PlaceFrame(surface->w, surface->h);
  const bool whole = stale || surface != shownOn || at.scale != shownAt.scale ||
                     at.left != shownAt.left || at.top != shownAt.top || (repaint && surfaceBehind);
  const Palette palette = Shown(p.video.CurrentPalette());
  std::uint32_t colours[16];
  std::uint16_t recoloured = 0;
  for (int i = 0; i < 16; ++i) {
    colours[i] = SDL_MapRGB(surface->format, ToByte(palette[i].r), ToByte(palette[i].g),
                            ToByte(palette[i].b));
    if (palette[i] != shownPalette[i]) recoloured |= std::uint16_t(1u << i);
  }
  // A surface not drawn into yet need not be for a picture the window system can draw itself.
  if (whole && surface != shownOn && PresentParts(p, surface, at, colours)) {
    std::memcpy(shown.data(), p.video.Pixels(), shown.size());
    shownOn = surface;
    shownAt = at;
    surfaceBehind = true;
    return true;
  }
  std::vector<FrameRect> changed;
  if (whole) {
    changed.push_back({0, 0, kScreenWidth, kScreenHeight});
  } else {
    changed = ChangedRects(p.video.Pixels(), shown.data(), recoloured, p.video.Drawn());
    if (changed.empty()) {
      if (repaint) SDL_UpdateWindowSurface(window);
      return true;
    }
  }
  // Not drawn: the next present draws the whole picture, whatever this one changed (its
  // palette too).
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
    shownOn = nullptr;
    return true;
  }
  if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  const FrameTarget target{static_cast<std::uint8_t*>(surface->pixels), surface->pitch,
                           surface->format->BytesPerPixel, surface->w, surface->h};
  std::vector<SDL_Rect> rects;
  rects.reserve(changed.size());
  for (const FrameRect& r : changed) {
    const FrameRect d = ScaleRect(p.video.Pixels(), r, colours, at, target);
    if (d.width > 0) rects.push_back({d.x, d.y, d.width, d.height});
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (whole || repaint) {
    SDL_UpdateWindowSurface(window);
  } else if (!rects.empty()) {
    long bytes = 0;
    for (const SDL_Rect& r : rects) bytes += long{r.w} * r.h * surface->format->BytesPerPixel;
    if (bytes > kSmallUpdate || !x11 ||
        !x11->Send(surface, rects.data(), static_cast<int>(rects.size())))
      SDL_UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size()));
  }
  if (whole) {
    std::memcpy(shown.data(), p.video.Pixels(), shown.size());
  } else {
    CopyRects(p.video.Pixels(), shown.data(), changed);
  }
  shownOn = surface;
  shownAt = at;
  if (whole) surfaceBehind = false;
  return true;
}

// The picture on black, drawn by the X server: its parts not of colour 0, scaled, are sent
// as they are and the rest is filled, so that a picture mostly of colour 0 (the title, most
// screens) is a fraction of the window's bytes. The surface is left as it was; a repaint
// draws it whole. False when the window cannot be drawn so, and nothing was drawn.
bool SdlWindow::Impl::PresentParts(const Platform& p, SDL_Surface* surface,
                                   const FramePlacement& at, const std::uint32_t colours[16]) {
  static const std::array<std::uint8_t, kScreenWidth * kScreenHeight> kColour0{};
  // One fill for the margins (black) and colour 0.
  const std::uint32_t black = SDL_MapRGB(surface->format, 0, 0, 0);
  if (!x11 || colours[0] != black || surface->format->BytesPerPixel != 4 || at.left < 0 ||
      at.top < 0 || at.left + kScreenWidth * at.scale > surface->w ||
      at.top + kScreenHeight * at.scale > surface->h)
    return false;
  const std::vector<FrameRect> parts =
      ChangedRects(p.video.Pixels(), kColour0.data(), 0, DrawnArea::Whole());
  long area = 0;
  for (const FrameRect& r : parts) area += long{r.width} * r.height;
  // A picture mostly of other colours is nearly as many bytes either way, and the surface's
  // shared memory is the cheaper way to send them.
  if (area > long{kScreenWidth} * kScreenHeight / 2) return false;
  if (!x11->PaintBackground(surface, black)) return false;
  // Scaled a few rows at a time into one small buffer: its pages are faulted in once, and at
  // any scale it stays small.
  constexpr int kChunk = 4 * 1024;  // pixels
  const int s = at.scale;
  std::vector<std::uint32_t> pixels;
  for (const FrameRect& r : parts) {
    const int width = r.width * s, height = r.height * s;
    const int rows = std::max(1, std::min(height, kChunk / width));
    if (pixels.size() < static_cast<std::size_t>(rows) * width)
      pixels.resize(static_cast<std::size_t>(rows) * width);
    for (int y = 0; y < height; y += rows) {
      const int n = std::min(rows, height - y);
      const FrameTarget target{reinterpret_cast<std::uint8_t*>(pixels.data()), width * 4, 4, width,
                               n};
      ScaleRect(p.video.Pixels(), r, colours, {s, -r.x * s, -(r.y * s + y)}, target);
      x11->PaintPart({at.left + r.x * s, at.top + r.y * s + y, width, n}, pixels.data());
    }
  }
  x11->PaintEnd();
  return true;
}

void SdlWindow::Impl::PresentWithRenderer(const Platform& p) {
  if (!renderer) {
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) return;
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                kScreenWidth, kScreenHeight);
  }
  if (!texture) return;
  std::uint32_t colours[16];
  const Palette palette = Shown(p.video.CurrentPalette());
  for (int i = 0; i < 16; ++i)
    colours[i] = 0xff000000u | std::uint32_t{ToByte(palette[i].r)} << 16 |
                 std::uint32_t{ToByte(palette[i].g)} << 8 | ToByte(palette[i].b);
  void* data = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture, nullptr, &data, &pitch) == 0) {
    const FrameTarget target{static_cast<std::uint8_t*>(data), pitch, 4, kScreenWidth,
                             kScreenHeight};
    ScaleRect(p.video.Pixels(), {0, 0, kScreenWidth, kScreenHeight}, colours, FramePlacement{},
              target);
    SDL_UnlockTexture(texture);
  }
  int width = kScreenWidth, height = kScreenHeight;
  SDL_GetRendererOutputSize(renderer, &width, &height);
  const FramePlacement at = PlaceFrame(width, height);
  const SDL_Rect to{at.left, at.top, kScreenWidth * at.scale, kScreenHeight * at.scale};
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, &to);
  SDL_RenderPresent(renderer);
}

double SdlWindow::Advance(double model, Platform& p) {
  // The window as the pace sees it, for this call.
  class Host : public WallHost {
   public:
    Host(Impl& w, Platform& p) : w_(w), p_(p) {}
    double Wall() override { return w_.Wall(); }
    void Pump() override {
      if (w_.Wall() >= w_.pumped + kPumpInterval) w_.Pump(p_);
    }
    bool Due() override { return w_.Due(p_); }
    void Present() override { w_.Present(p_); }
    void Sleep(double seconds) override { w_.Wait(seconds, p_); }
    std::uint64_t Presses() override { return p_.keyboard.Presses(); }
    // A replay's clock moves by the recording's jumps: the window only keeps it on the wall
    // clock, and sleeping through a wait would run it ahead of the recording.
    double IdleUntil() override {
      return w_.options.ignoreKeys ? -Clock::kForever : p_.clock.IdleUntil();
    }
    double Wake() override { return w_.repeat.Next().value_or(Clock::kForever); }

   private:
    Impl& w_;
    Platform& p_;
  } host(*impl_, p);
  return impl_->pace.Advance(model, host);
}

std::uint64_t SdlWindow::Presents() const { return impl_->presents; }

void SdlWindow::PlayNotes(const std::vector<Note>& notes) {
  impl_->FinishStart();
  if (impl_->audio) impl_->audio->Play(notes);
}

void SdlWindow::ShowError(const std::string& text) {
  // The program is ending: a signal to end it must not wait for the box (SDL would only queue
  // a quit event that nobody reads).
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "KELMO", text.c_str(), impl_->window);
}

}  // namespace kelmo
