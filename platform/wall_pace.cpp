#include "platform/wall_pace.h"

#include <algorithm>

namespace kelmo {

double WallPace::Advance(double model, WallHost& host) {
  bool sleeping = false;  // once asleep, until the wall clock has caught up
  for (;;) {
    host.Pump();
    double wall = host.Wall();
    if (host.Due() && wall >= presented_ + kFrame - kFrameSlack) {
      host.Present();
      presented_ = wall;
    }
    // Idle, the program's clock follows the wall clock (never going back) to the wait's end.
    if (const double until = host.IdleUntil(); until > model && !host.Due()) {
      if (until > wall) {
        host.Sleep(std::min(until - wall, kLongestIdle));
        wall = host.Wall();
        yielded_ = wall;
        host.Pump();
      }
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
      const double due = std::max(0.0, presented_ + kFrame - kFrameSlack - wall);
      if (due + kFrame < sleep) sleep = due;
    }
    const std::uint64_t presses = host.Presses();
    host.Sleep(sleep);
    yielded_ = host.Wall();
    host.Pump();
    // A key ends the sleep: the program sees it at once, a little ahead of the wall clock.
    if (host.Presses() != presses) return model;
  }
}

}  // namespace kelmo
