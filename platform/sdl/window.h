#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/host/square_wave.h"
#include "platform/palette.h"

namespace kelmo {

// How the window starts and shows the game.
struct WindowOptions {
  int scale = 0;  // the window is first this many times 640x480; 0: the largest that fits
  bool fullscreen = false;
  bool mute = false;            // no audio device is opened
  int volume = kDefaultVolume;  // 0..100
  DisplayPalette palette = DisplayPalette::kStandard;
  bool ignoreKeys = false;  // a replay: only closing the window (and its own keys) count
  std::filesystem::path screenshotDir = ".";  // where Print Screen saves the picture
};

// The player's back end: an SDL2 window titled "KELMO" that shows the surface at the largest
// whole scale that fits, the keyboard, and the tone generator through an audio device.
class SdlWindow : public Backend {
 public:
  // Throws std::runtime_error when no display can be opened. Without an audio device the
  // game is silent.
  explicit SdlWindow(const WindowOptions& options = {});
  ~SdlWindow() override;

  double Advance(double model, Platform& p) override;
  // The seconds of the day at which the window opened.
  double ClockOrigin() const override { return origin_; }
  void PlayNotes(const std::vector<Note>& notes) override;
  // Pictures presented so far (for the benchmarks: a wake should bring one).
  std::uint64_t Presents() const;
  // Shows `text` in a message box over the window and waits until the player closes it.
  void ShowError(const std::string& text);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  double origin_ = 0;
};

}  // namespace kelmo
