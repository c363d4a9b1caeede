#pragma once
#include <cmath>
#include <limits>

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
  // Reads the clock until it reads more than `reading`: `while (Now() <= reading) {}`, to the
  // very same modelled time and Advance calls, but where the back end is quiet (a replay)
  // many readings are taken in one step.
  void WaitPast(double reading);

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
  // The modelled time at which Now() reads `reading` (to within a tick).
  double ModelAt(double reading) const { return reading - origin_; }
  // The modelled time at which Now()'s tick count next changes.
  double NextTick() const {
    return (std::floor((origin_ + model_) * kTicksPerSecond) + 1) / kTicksPerSecond - origin_;
  }

  static constexpr double kForever = std::numeric_limits<double>::infinity();

  // While one of these lives the program does nothing but wait for a key until modelled time
  // `until` (kForever: until a key): a back end on a wall clock may then sleep through the
  // wait in one go, the clock following the wall clock, instead of waking for every slice.
  class IdleWait {
   public:
    IdleWait(Clock& clock, double until) : clock_(clock), before_(clock.idleUntil_) {
      clock_.idleUntil_ = until;
    }
    ~IdleWait() { clock_.idleUntil_ = before_; }
    IdleWait(const IdleWait&) = delete;
    IdleWait& operator=(const IdleWait&) = delete;
    void Until(double until) { clock_.idleUntil_ = until; }

   private:
    Clock& clock_;
    double before_;
  };

  // The end of the idle wait the program is in; no later than Model() when it is at work.
  double IdleUntil() const { return idleUntil_; }

 private:
  void Sync();
  float ReadingAt(double model) const;
  bool ReadsAtOnce(double reading);

  Platform& p_;
  double origin_ = 0;
  double model_ = 0;
  double synced_ = 0;
  double idleUntil_ = -kForever;
};

}  // namespace kelmo
