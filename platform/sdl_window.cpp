#include "platform/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/key_repeat.h"
#include "platform/platform.h"
#include "platform/sdl_audio.h"
#include "platform/sdl_keymap.h"

namespace kelmo {

namespace {

// The program may lag the wall clock by this much before its clock is moved on.
constexpr double kMaxLag = 0.02;
// Longest sleep between two looks at the window's events.
constexpr double kSleepSlice = 0.01;
// The program may run ahead of the wall clock by this much before it is put to sleep, so
// that it wakes about a hundred times a second rather than at every sync; well under a
// display frame, so nothing shows late.
constexpr double kMaxLead = 0.008;

}  // namespace

struct SdlWindow::Impl {
  ~Impl();

  double Wall() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  void Pump(Platform& p);
  void KeyDown(const SDL_KeyboardEvent& key, Platform& p);
  bool Due(const Platform& p) const;
  void Present(const Platform& p);
  void ToggleFullScreen();

  bool video = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  std::unique_ptr<SdlAudio> audio;
  std::chrono::steady_clock::time_point start;
  double frame = 1.0 / 60;  // seconds between presents
  double presented = -1;    // wall time of the last present
  std::uint64_t shownVersion = 0;
  Palette shownPalette{};
  bool stale = true;  // the window needs drawing whatever the surface did
  KeyRepeat repeat;
};

SdlWindow::Impl::~Impl() {
  audio.reset();
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
}

SdlWindow::SdlWindow(int scale) : impl_(std::make_unique<Impl>()) {
  Impl& w = *impl_;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest neighbour: crisp pixels
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");          // the pace is ours
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
  w.video = true;
  // Without a display SDL falls back to drivers that show nothing; a game nobody can see
  // must not start unless they were asked for by name.
  const std::string driver = SDL_GetCurrentVideoDriver();
  if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") &&
      SDL_GetHint(SDL_HINT_VIDEODRIVER) == nullptr)
    throw std::runtime_error(
        "no display to open the window on (DISPLAY or WAYLAND_DISPLAY is not set)");

  if (scale <= 0) {
    SDL_Rect usable{0, 0, kScreenWidth, kScreenHeight};
    SDL_GetDisplayUsableBounds(0, &usable);
    // Leave room for the title bar.
    scale = std::max(1, std::min(usable.w / kScreenWidth, (usable.h - 64) / kScreenHeight));
  }
  w.window = SDL_CreateWindow("KELMO", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              kScreenWidth * scale, kScreenHeight * scale,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w.window)
    throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
  SDL_SetWindowMinimumSize(w.window, kScreenWidth, kScreenHeight);

  w.renderer = SDL_CreateRenderer(w.window, -1, 0);
  if (!w.renderer) w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_SOFTWARE);
  if (!w.renderer)
    throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
  w.texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_ARGB8888,
                                SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight);
  if (!w.texture)
    throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());

  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(w.window);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
    w.frame = 1.0 / mode.refresh_rate;

  w.audio = std::make_unique<SdlAudio>();
  w.start = std::chrono::steady_clock::now();
}

SdlWindow::~SdlWindow() = default;

void SdlWindow::Impl::ToggleFullScreen() {
  const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  stale = true;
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
  std::string text = KeyText(sym, key.keysym.scancode, key.keysym.mod);
  if (text.empty()) return;
  repeat.Press(key.keysym.scancode, text, Wall());
  p.keyboard.Press(std::move(text));
}

void SdlWindow::Impl::Pump(Platform& p) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        throw ProgramExit{0};
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            throw ProgramExit{0};
          case SDL_WINDOWEVENT_FOCUS_LOST:
            repeat.ReleaseAll();  // the key-up will go to another window
            break;
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_RESIZED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
            stale = true;
            break;
          default:
            break;
        }
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        stale = true;
        break;
      case SDL_KEYDOWN:
        KeyDown(e.key, p);
        break;
      case SDL_KEYUP:
        repeat.Release(e.key.keysym.scancode);
        break;
      default:
        break;
    }
  }
  while (auto text = repeat.Due(Wall())) p.keyboard.Press(std::move(*text));
}

bool SdlWindow::Impl::Due(const Platform& p) const {
  return stale || p.video.Version() != shownVersion || p.video.CurrentPalette() != shownPalette;
}

void SdlWindow::Impl::Present(const Platform& p) {
  std::uint32_t colours[16];
  const Palette& palette = p.video.CurrentPalette();
  for (int i = 0; i < 16; ++i)
    colours[i] = 0xff000000u | std::uint32_t{ToByte(palette[i].r)} << 16 |
                 std::uint32_t{ToByte(palette[i].g)} << 8 | ToByte(palette[i].b);
  void* data = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture, nullptr, &data, &pitch) == 0) {
    const std::uint8_t* from = p.video.Pixels();
    for (int y = 0; y < kScreenHeight; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(data) + y * pitch);
      for (int x = 0; x < kScreenWidth; ++x) row[x] = colours[*from++ & 15];
    }
    SDL_UnlockTexture(texture);
  }
  int width = kScreenWidth, height = kScreenHeight;
  SDL_GetRendererOutputSize(renderer, &width, &height);
  const int scale = std::max(1, std::min(width / kScreenWidth, height / kScreenHeight));
  const SDL_Rect to{(width - kScreenWidth * scale) / 2, (height - kScreenHeight * scale) / 2,
                    kScreenWidth * scale, kScreenHeight * scale};
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, &to);
  SDL_RenderPresent(renderer);
  shownVersion = p.video.Version();
  shownPalette = palette;
  stale = false;
}

double SdlWindow::Advance(double model, Platform& p) {
  Impl& w = *impl_;
  bool sleeping = false;  // once asleep, until the wall clock has caught up
  for (;;) {
    w.Pump(p);
    double wall = w.Wall();
    const bool due = w.Due(p);
    if (due && wall >= w.presented + w.frame) {
      w.Present(p);
      w.presented = wall;
      wall = w.Wall();
    }
    if (sleeping) {
      if (model <= wall) return model;
    } else {
      if (model <= wall + kMaxLead) return wall > model + kMaxLag ? wall - kMaxLag : model;
      sleeping = true;
    }
    double sleep = std::min(model - wall, kSleepSlice);
    if (w.Due(p)) sleep = std::min(sleep, std::max(0.0, w.presented + w.frame - wall));
    std::this_thread::sleep_for(std::chrono::duration<double>(sleep));
  }
}

void SdlWindow::PlayNotes(const std::vector<Note>& notes) { impl_->audio->Play(notes); }

}  // namespace kelmo
