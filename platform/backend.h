#pragma once
#include <vector>

namespace kelmo {

class Platform;

// One note of the tone generator: a square wave, or silence when frequency is 0.
struct Note {
  double frequency = 0;  // Hz
  double seconds = 0;
};

// The part of the platform that differs between the window and the tests: time, waiting,
// presenting the surface, delivering key presses and taking audio. Everything else is shared.
class Backend {
 public:
  virtual ~Backend() = default;

  // Brings the back end up to the modelled time `model` (seconds since start): delivers the
  // key presses that are due to p.keyboard and, in a window, sleeps while the program is
  // ahead of the wall clock and presents the surface at the display's rate. Returns the
  // modelled time to go on from, later than `model` when the program fell behind the wall.
  virtual double Advance(double model, Platform& p) = 0;

  // The program is waiting for a key (a poll found the queue empty, or a Sleep is watching
  // for a press): a scripted keyboard may type its next key now.
  virtual void WantKey(double /*model*/, Platform& /*p*/) {}

  // Sound to be played after everything handed over before.
  virtual void PlayNotes(const std::vector<Note>& /*notes*/) {}

  // Seconds the game's clock reads at the start of the run. The random sequence is seeded
  // from the clock, so a player's clock starts at the time of day, as a PC's does; the tests'
  // clock starts at 0, so that their runs repeat exactly.
  virtual double ClockOrigin() const { return 0; }
};

}  // namespace kelmo
