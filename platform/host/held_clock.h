#pragma once

namespace kelmo {

// A wall clock that stands still while it is held (a page out of sight): the time held is
// not owed to the program, which goes on from where it was once it is let go.
class HeldClock {
 public:
  // The time of `wall` less all the time held before it.
  double Read(double wall) const { return (held_ ? since_ : wall) - heldFor_; }
  void Hold(double wall) {
    if (held_) return;
    held_ = true;
    since_ = wall;
  }
  void Release(double wall) {
    if (!held_) return;
    held_ = false;
    if (wall > since_) heldFor_ += wall - since_;
  }
  bool Held() const { return held_; }

 private:
  bool held_ = false;
  double since_ = 0;
  double heldFor_ = 0;
};

}  // namespace kelmo
