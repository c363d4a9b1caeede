#pragma once
#include <memory>

#include <SDL.h>

namespace kelmo {

class Platform;

// The game controllers and joysticks of the window, connected and lost as it runs: their
// buttons, sticks and hats typed as keys through PadKeys (platform/host/pad_keys.h). A device
// SDL knows only as a joystick steers with its first stick and hat, its buttons taken in the
// standard layout's order. On Linux SDL is told not to look at the devices during the
// window's sleep (it would then wake every millisecond); a change of a device wakes the sleep
// instead. Elsewhere SDL's own wait looks at them.
class SdlControllers {
 public:
  // Without SDL's controller support the window has no pads, and says nothing of it.
  SdlControllers();
  ~SdlControllers();
  SdlControllers(const SdlControllers&) = delete;
  SdlControllers& operator=(const SdlControllers&) = delete;

  // Looks at the devices: their changes come as events after it.
  void Update();
  // A descriptor readable when the devices want a look (the wake below is queued), for a
  // sleep outside SDL's wait; -1 where there is none, and only SDL's wait sees the wakes.
  int WakeFd() const;
  // One of SDL's events: a controller's is acted on (true), others are left alone.
  bool Handle(const SDL_Event& e, Platform& p);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Ends the window's sleep so that it looks at the devices: for whatever changes one outside
// SDL's own event sources (a virtual joystick set by a test).
void WakeControllers();

}  // namespace kelmo
