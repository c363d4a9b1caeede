#include "platform/web/page_backend.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "platform/host/frame_step.h"
#include "platform/host/held_clock.h"
#include "platform/host/key_repeat.h"
#include "platform/host/key_table.h"
#include "platform/host/pad_keys.h"
#include "platform/host/square_wave.h"
#include "platform/host/tapped_letter.h"
#include "platform/host/wall_pace.h"
#include "platform/platform.h"

// The page's side of these is in browser/kelmo.js and browser/sound.js (window.kelmo).
EM_JS(void, kelmo_js_draw,
      (const unsigned char* pixels, const unsigned char* rgb, int x, int y, int w, int h),
      { window.kelmo.draw(HEAPU8, pixels, rgb, x, y, w, h); });
EM_JS(void, kelmo_js_presented, (), { window.kelmo.stats.presents++; });
EM_JS(void, kelmo_js_wait, (double ms),
      { Asyncify.handleSleep(function(wakeUp) { window.kelmo.sleep(ms, wakeUp); }); });
EM_JS(double, kelmo_js_clock_origin, (), { return (Date.now() / 1000) % 86400; });
EM_JS(void, kelmo_js_notes, (const double* pairs, int count),
      { window.kelmo.handedOver(HEAPF64.subarray(pairs >> 3, (pairs >> 3) + 2 * count)); });
EM_JS(void, kelmo_js_sound, (const float* samples, int count), {
  window.kelmo.sound(samples ? HEAPF32.slice(samples >> 2, (samples >> 2) + count) : null);
});
EM_JS(void, kelmo_js_sync, (), { window.kelmo.sync(); });
EM_JS(void, kelmo_js_line_entry, (int waiting), { window.kelmo.lineEntry(waiting != 0); });

namespace kelmo {

namespace {

// The files are looked at this often for a change to write through.
constexpr double kFilesInterval = 0.05;
constexpr int kSampleRate = 48000;
constexpr double kNever = std::numeric_limits<double>::infinity();

// A key pressed or let go, or every held key let go (the page lost the focus, or went to or
// from full screen), in the order the page saw them.
struct KeyEvent {
  enum class Kind { kDown, kUp, kReleaseAll } kind;
  std::string code;
  std::string key;
  int mods = 0;
};

// A pad's change as the page saw it: a button's value (a trigger's pull, else 0 or 1), the
// left stick, or the pad lost.
struct PadEvent {
  enum class Kind { kButton, kStick, kLost } kind;
  int pad = 0;
  int button = 0;
  double x = 0, y = 0;
};

WebBackend::Impl* current = nullptr;

}  // namespace

struct WebBackend::Impl {
  double Now() const { return emscripten_get_now() / 1000 - start; }
  double Wall() const { return held.Read(Now()); }
  void Pump(Platform& p);
  void Present(Platform& p);
  bool Due(const Platform& p) const {
    return stale || p.video.Version() != shownVersion || p.video.CurrentPalette() != shownPalette;
  }
  void LookAtFiles();
  void Sleep(double seconds);

  double start = 0;
  HeldClock held;  // while the page is out of sight
  WallPace pace;
  // The program's clock as Advance last had it, and the end of its idle wait then: asleep in
  // that wait, its clock follows the wall clock.
  double model = 0;
  double idleUntil = 0;
  double Model() const {
    return idleUntil > model ? std::min(idleUntil, std::max(model, Wall())) : model;
  }
  std::array<std::uint8_t, kScreenWidth * kScreenHeight> shown{};
  Palette shownPalette{};
  std::uint64_t shownVersion = 0;
  bool stale = true;
  std::deque<KeyEvent> keys;
  KeyRepeat repeat;
  std::deque<PadEvent> padEvents;
  std::map<int, PadKeys> pads;
  void PumpPads(Platform& p);
  SquareWave wave{kSampleRate, VolumeAmplitude(kDefaultVolume)};
  bool soundOn = false;
  bool renderAhead = false;  // the page plays what it is handed; else it pulls kelmo_render
  std::vector<float> ahead;

  bool lineEntry = false;

  std::string filesDir;
  std::vector<std::string> fileNames;
  std::string filesSeen;
  double filesLooked = -1;
};

WebBackend::WebBackend() : impl_(std::make_unique<Impl>()) {
  impl_->start = emscripten_get_now() / 1000;
  origin_ = kelmo_js_clock_origin();
  current = impl_.get();
}

WebBackend::~WebBackend() { current = nullptr; }

void WebBackend::WatchFiles(std::string dir, std::vector<std::string> names) {
  impl_->filesDir = std::move(dir);
  impl_->fileNames = std::move(names);
  impl_->LookAtFiles();
}

// What the files are now (size and time of change); a change from the last look is written
// through.
void WebBackend::Impl::LookAtFiles() {
  std::string seen;
  for (const std::string& name : fileNames) {
    struct stat st {};
    const std::string path = filesDir + "/" + name;
    if (::stat(path.c_str(), &st) == 0)
      seen += std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
              std::to_string(st.st_mtim.tv_nsec) + ";";
    else
      seen += "-;";
  }
  const bool first = filesLooked < 0;
  filesLooked = Wall();
  if (seen == filesSeen) return;
  filesSeen = seen;
  if (!first) kelmo_js_sync();
}

void WebBackend::Impl::Pump(Platform& p) {
  while (!keys.empty()) {
    KeyEvent e = std::move(keys.front());
    keys.pop_front();
    if (e.kind == KeyEvent::Kind::kReleaseAll) {
      repeat.ReleaseAll();  // the key-up will go elsewhere
      continue;
    }
    const int physical = static_cast<int>(std::hash<std::string>{}(e.code) & 0x7fffffff);
    if (e.kind == KeyEvent::Kind::kUp) {
      repeat.Release(physical);
      continue;
    }
    KeyMods mods;
    mods.shift = (e.mods & 1) != 0;
    mods.capsLock = (e.mods & 2) != 0;
    mods.numLock = (e.mods & 4) != 0;
    mods.command = (e.mods & 8) != 0;
    std::string text = DomKeyText(e.code, e.key, mods);
    if (text.empty()) continue;
    repeat.Press(physical, text, Wall());
    p.keyboard.Press(std::move(text));
  }
  PumpPads(p);
  while (auto text = repeat.Due(Wall())) p.keyboard.Press(std::move(*text));
  if (!fileNames.empty() && Wall() >= filesLooked + kFilesInterval) LookAtFiles();
}

void WebBackend::Impl::PumpPads(Platform& p) {
  while (!padEvents.empty()) {
    const PadEvent e = padEvents.front();
    padEvents.pop_front();
    if (e.kind == PadEvent::Kind::kLost) {
      pads.erase(e.pad);
      continue;
    }
    PadKeys& pad = pads[e.pad];
    const PadKeys::Context now{p.keyboard.InLineEntry(), p.keyboard.Presses()};
    std::vector<std::string> typed;
    if (e.kind == PadEvent::Kind::kStick) {
      typed = pad.Stick(e.x, e.y, now);
    } else if (const auto b = StandardPadButton(e.button)) {
      typed = *b == PadButton::kLeftTrigger || *b == PadButton::kRightTrigger
                  ? pad.Trigger(*b, e.x, now)
                  : pad.Button(*b, e.x >= 0.5, now);
    }
    for (std::string& key : typed) p.keyboard.Press(std::move(key));
  }
}

void WebBackend::Impl::Sleep(double seconds) {
  // A long sleep is one of a program waiting for a key: what it wrote before is written
  // through first.
  if (seconds > kFilesInterval && !fileNames.empty()) LookAtFiles();
  kelmo_js_wait(seconds * 1000);
}

void WebBackend::Impl::Present(Platform& p) {
  const Palette& palette = p.video.CurrentPalette();
  std::uint16_t recoloured = 0;
  std::array<std::uint8_t, 48> rgb{};
  for (int i = 0; i < 16; ++i) {
    rgb[3 * i] = ToByte(palette[i].r);
    rgb[3 * i + 1] = ToByte(palette[i].g);
    rgb[3 * i + 2] = ToByte(palette[i].b);
    if (palette[i] != shownPalette[i]) recoloured |= static_cast<std::uint16_t>(1u << i);
  }
  std::vector<FrameRect> changed;
  if (stale)
    changed.push_back({0, 0, kScreenWidth, kScreenHeight});
  else
    changed = ChangedRects(p.video.Pixels(), shown.data(), recoloured, p.video.Drawn());
  for (const FrameRect& r : changed)
    kelmo_js_draw(p.video.Pixels(), rgb.data(), r.x, r.y, r.width, r.height);
  if (!changed.empty()) kelmo_js_presented();
  CopyRects(p.video.Pixels(), shown.data(), changed);
  p.video.ForgetDrawn();
  shownPalette = palette;
  shownVersion = p.video.Version();
  stale = false;
}

double WebBackend::Advance(double model, Platform& p) {
  // The page as the pace sees it, for this call.
  class Host : public WallHost {
   public:
    Host(Impl& w, Platform& p) : w_(w), p_(p) {}
    double Wall() override { return w_.Wall(); }
    void Pump() override { w_.Pump(p_); }
    bool Due() override { return w_.Due(p_); }
    void Present() override { w_.Present(p_); }
    void Sleep(double seconds) override { w_.Sleep(seconds); }
    std::uint64_t Presses() override { return p_.keyboard.Presses(); }
    double IdleUntil() override { return p_.clock.IdleUntil(); }
    double Wake() override { return w_.repeat.Next().value_or(kNever); }

   private:
    Impl& w_;
    Platform& p_;
  } host(*impl_, p);
  if (p.keyboard.InLineEntry() != impl_->lineEntry) {
    impl_->lineEntry = p.keyboard.InLineEntry();
    kelmo_js_line_entry(impl_->lineEntry ? 1 : 0);
  }
  impl_->model = model;
  impl_->idleUntil = p.clock.IdleUntil();
  impl_->model = impl_->pace.Advance(model, host);
  return impl_->model;
}

void WebBackend::PlayNotes(const std::vector<Note>& notes) {
  std::vector<double> pairs;
  pairs.reserve(2 * notes.size());
  for (const Note& n : notes) {
    pairs.push_back(n.frequency);
    pairs.push_back(n.seconds);
  }
  kelmo_js_notes(pairs.data(), static_cast<int>(notes.size()));
  Impl& w = *impl_;
  if (!w.soundOn) return;  // no sound before the player's first key or click
  w.wave.Queue(notes);
  if (!w.renderAhead) {
    kelmo_js_sound(nullptr, 0);
    return;
  }
  // Everything queued, to its last note's end: a player that runs dry between two hand-overs
  // falls silent after a note's ramp, never in the middle of a note.
  w.ahead.resize(static_cast<std::size_t>(w.wave.PendingSamples()));
  if (w.ahead.empty()) return;
  w.wave.Render(w.ahead.data(), static_cast<int>(w.ahead.size()));
  kelmo_js_sound(w.ahead.data(), static_cast<int>(w.ahead.size()));
}

}  // namespace kelmo

// Called by the page's script.
extern "C" {

EMSCRIPTEN_KEEPALIVE void kelmo_key(const char* code, const char* key, int mods, int down) {
  using Kind = kelmo::KeyEvent::Kind;
  if (kelmo::current)
    kelmo::current->keys.push_back({down ? Kind::kDown : Kind::kUp, code, key, mods});
}

// A pad's button `button` (the standard layout's numbering) now at `value`, 0 to 1.
EMSCRIPTEN_KEEPALIVE void kelmo_pad_button(int pad, int button, double value) {
  using Kind = kelmo::PadEvent::Kind;
  if (kelmo::current) kelmo::current->padEvents.push_back({Kind::kButton, pad, button, value, 0});
}

// A pad's left stick now at x, y (-1 to 1, y down).
EMSCRIPTEN_KEEPALIVE void kelmo_pad_stick(int pad, double x, double y) {
  using Kind = kelmo::PadEvent::Kind;
  if (kelmo::current) kelmo::current->padEvents.push_back({Kind::kStick, pad, 0, x, y});
}

EMSCRIPTEN_KEEPALIVE void kelmo_pad_lost(int pad) {
  using Kind = kelmo::PadEvent::Kind;
  if (kelmo::current) kelmo::current->padEvents.push_back({Kind::kLost, pad, 0, 0, 0});
}

EMSCRIPTEN_KEEPALIVE void kelmo_release_keys() {
  if (kelmo::current)
    kelmo::current->keys.push_back({kelmo::KeyEvent::Kind::kReleaseAll, "", "", 0});
}

// The page went out of sight (1) or came back (0): no time passes for the program meanwhile.
EMSCRIPTEN_KEEPALIVE void kelmo_hold(int hidden) {
  if (!kelmo::current) return;
  kelmo::WebBackend::Impl& w = *kelmo::current;
  if (hidden)
    w.held.Hold(w.Now());
  else
    w.held.Release(w.Now());
}

// The key letter drawn at picture point (x, y) of what the page shows, or 0.
EMSCRIPTEN_KEEPALIVE int kelmo_letter_at(int x, int y) {
  return kelmo::current ? kelmo::TappedLetter(kelmo::current->shown.data(), x, y) : 0;
}

// Whether the game's line entry waits for typed text.
EMSCRIPTEN_KEEPALIVE int kelmo_in_line_entry() {
  return kelmo::current && kelmo::current->lineEntry ? 1 : 0;
}

// The program's modelled clock, for the page's benchmark.
EMSCRIPTEN_KEEPALIVE double kelmo_model() { return kelmo::current ? kelmo::current->Model() : -1; }

EMSCRIPTEN_KEEPALIVE int kelmo_sample_rate() { return kelmo::kSampleRate; }

// The page's audio starts at `rate` samples a second; `ahead` 1 when it plays the samples
// handed to it, 0 when it pulls them with kelmo_render.
EMSCRIPTEN_KEEPALIVE void kelmo_sound_on(int rate, int ahead) {
  if (!kelmo::current) return;
  kelmo::WebBackend::Impl& w = *kelmo::current;
  if (rate >= 8000 && rate <= 384000 && rate != w.wave.SampleRate())
    w.wave = kelmo::SquareWave{rate, kelmo::VolumeAmplitude(kelmo::kDefaultVolume)};
  w.renderAhead = ahead != 0;
  w.soundOn = true;
}

// The next `count` samples into `out`; returns 1 while the wave has notes to play.
EMSCRIPTEN_KEEPALIVE int kelmo_render(float* out, int count) {
  if (!kelmo::current) {
    std::fill(out, out + count, 0.0f);
    return 0;
  }
  kelmo::current->wave.Render(out, count);
  return kelmo::current->wave.Idle() ? 0 : 1;
}
}
