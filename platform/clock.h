#pragma once

namespace kelmo {

class Platform;

// The seconds clock of the game, in ticks of 1/18.2 s, on the modelled time that the work of
// the program advances (see pace.h).
class Clock {
 public:
  static constexpr double kTicksPerSecond = 18.2;

  explicit Clock(Platform& p);

  // Seconds in whole ticks since the back end's clock origin; never goes back. A reading costs a
  // little time, so that a busy wait on the clock moves it on.
  float Now();

  // Waits `seconds` whole seconds, or until a key is pressed during the wait; 0 waits for a
  // key without limit. A key already queued does not end it; the key that does stays queued.
  void Sleep(int seconds);

  // Modelled cost of work: `seconds` of it, or `iterations` empty delay iterations.
  void Spend(double seconds);
  void Delay(long iterations);

  // Holds the program for `seconds` of modelled time; key presses are still collected.
  void Hold(double seconds);

  // Modelled seconds since start, without cost (for the services and the tests).
  double Model() const { return model_; }

 private:
  void Sync();

  Platform& p_;
  double origin_ = 0;
  double model_ = 0;
  double synced_ = 0;
};

}  // namespace kelmo
