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
    // Where the clock goes on from: a program far behind is moved on to the lag's limit.
    const double from = wall > model + kMaxLag ? wall - kMaxLag : model;
    if (const double until = host.IdleUntil(); until > from && !host.Due()) {
      host.Sleep(std::min(until - from, kLongestIdle));
      const double woke = host.Wall();
      yielded_ = woke;
      host.Pump();
      return std::min(until, from + std::max(0.0, woke - wall));
    }
    if (sleeping) {
      if (model <= wall) return model;
    } else if (model <= wall + kMaxLead) {
      if (wall >= yielded_ + kLongestBusy) {
        host.Sleep(0);
        yielded_ = host.Wall();
      }
      return from;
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
