#pragma once
#include <memory>
#include <string>

#include "platform/backend.h"

namespace kelmo {

// The player's back end: an SDL2 window titled "KELMO" that shows the surface at the largest
// whole scale that fits, the keyboard, and the tone generator through an audio device.
class SdlWindow : public Backend {
 public:
  // Throws std::runtime_error when no display can be opened. Without an audio device the
  // game is silent. The window first shows the surface at `scale` times its size; 0 takes
  // the largest scale that fits the display.
  explicit SdlWindow(int scale = 0);
  ~SdlWindow() override;

  double Advance(double model, Platform& p) override;
  // The seconds of the day at which the window opened.
  double ClockOrigin() const override { return origin_; }
  void PlayNotes(const std::vector<Note>& notes) override;
  // Shows `text` in a message box over the window and waits until the player closes it.
  void ShowError(const std::string& text);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  double origin_ = 0;
};

}  // namespace kelmo
