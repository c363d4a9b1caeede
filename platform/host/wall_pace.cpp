#include "platform/host/wall_pace.h"

#include <algorithm>

namespace kelmo {

double WallPace::Sleep(double seconds, double wall, WallHost& host) {
  host.Sleep(std::clamp(host.Wake() - wall, 0.0, seconds));
  yielded_ = host.Wall();
  host.Pump();
  return yielded_;
}

double WallPace::Advance(double model, WallHost& host) {
  bool sleeping = false;  // once asleep, until the wall clock has caught up
  for (;;) {
    host.Pump();
    double wall = host.Wall();
    if (host.Due() && wall >= presented_ + frame_ - kFrameSlack) {
      host.Present();
      presented_ = wall;
    }
    // Idle, the program's clock follows the wall clock (never going back) to the wait's end.
    if (const double until = host.IdleUntil(); until > model && !host.Due()) {
      if (until > wall) wall = Sleep(std::min(until - wall, kLongestIdle), wall, host);
      return std::min(until, std::max(model, wall));
    }
    if (sleeping) {
      if (model <= wall) return model;
    } else if (model <= wall + kMaxLead) {
      if (wall >= yielded_ + kLongestBusy) {
        host.Sleep(0);
        yielded_ = host.Wall();
      }
      return wall > model + kMaxLag ? wall - kMaxLag : model;
    } else {
      sleeping = true;
    }
    // A change waits for the end of the sleep, where it is on time, unless that is more than
    // a frame after the frame it is due in.
    double sleep = model - wall;
    if (host.Due()) {
      const double due = std::max(0.0, presented_ + frame_ - kFrameSlack - wall);
      if (due + frame_ < sleep) sleep = due;
    }
    const std::uint64_t presses = host.Presses();
    Sleep(sleep, wall, host);
    // A key ends the sleep: the program sees it at once, a little ahead of the wall clock.
    if (host.Presses() != presses) return model;
  }
}

}  // namespace kelmo
