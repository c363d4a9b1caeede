#pragma once
#include <cstdint>
#include <limits>

namespace kelmo {

// What the pace of a back end on a wall clock needs from it.
class WallHost {
 public:
  virtual ~WallHost() = default;
  virtual double Wall() = 0;  // seconds
  // Takes in what came from outside (keys) and hands it to the program.
  virtual void Pump() = 0;
  virtual bool Due() = 0;  // the picture changed since it was last presented
  virtual void Present() = 0;
  // Gives the system its turn for up to `seconds` (0: just a turn); may end early, and ends
  // at the latest when something comes from outside.
  virtual void Sleep(double seconds) = 0;
  virtual std::uint64_t Presses() = 0;  // keys handed to the program so far
  // The modelled time until which the program only waits for a key (Clock::IdleUntil).
  virtual double IdleUntil() = 0;
  // The wall time by which the host needs a Pump of its own whatever the program does (a held
  // key's next repeat); no sleep lasts past it.
  virtual double Wake() { return std::numeric_limits<double>::infinity(); }
};

// The pace of a back end on a wall clock (the window's and the page's): the program sleeps
// while it is ahead of the wall clock, a key ends the sleep, the picture is presented at most
// once a frame, and a program that falls behind has its clock moved on. A program that never
// gets ahead still gives the system a turn every kLongestBusy seconds, since the page's events
// come only then. A program that only waits for a key, with nothing left to show, sleeps until
// the key or the end of its wait (at most kLongestIdle at a time), its clock following the
// wall clock meanwhile.
class WallPace {
 public:
  static constexpr double kMaxLag = 0.02;
  static constexpr double kMaxLead = 0.016;
  static constexpr double kFrame = 1.0 / 60;
  static constexpr double kFrameSlack = 0.002;
  static constexpr double kLongestBusy = 0.05;
  static constexpr double kLongestIdle = 1.0;

  // `frame`: the seconds between two presents (the display's refresh).
  explicit WallPace(double frame = kFrame) : frame_(frame) {}

  // Brings the host up to modelled time `model`; returns the modelled time to go on from.
  double Advance(double model, WallHost& host);

 private:
  // Sleeps up to `seconds`, no later than the host's own wake; returns the wall time after.
  double Sleep(double seconds, double wall, WallHost& host);

  double frame_;
  double presented_ = -1;  // wall time of the last present
  double yielded_ = 0;     // wall time of the system's last turn
};

}  // namespace kelmo
