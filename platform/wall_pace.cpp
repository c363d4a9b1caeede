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
    double sleep = model - wall;
    if (host.Due())
      sleep = std::min(sleep, std::max(0.0, presented_ + kFrame - kFrameSlack - wall));
    const std::uint64_t presses = host.Presses();
    host.Sleep(sleep);
    yielded_ = host.Wall();
    host.Pump();
    // A key ends the sleep: the program sees it at once, a little ahead of the wall clock.
    if (host.Presses() != presses) return model;
  }
}

}  // namespace kelmo
