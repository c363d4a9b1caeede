#pragma once
// Porting checklist: what a new back end (another window system, another browser API, a test
// rig) must do. The game calls nothing else of it; the services in platform/ do the rest.
//
// Must:
// - Advance(model, p): called with every passing of modelled time (each loop pass, delay
//   iteration, poll and clock reading has its cost, pace.h). Hand the keys that are due to
//   p.keyboard.Press, as the key texts the game compares (platform/host/key_table.h makes them
//   from physical keys). On a wall clock: sleep while `model` is ahead of the wall, let a key
//   end the sleep, present p.video's surface (only when it changed, at most once a display
//   frame), and return a later model time when the program fell behind. While
//   p.clock.IdleUntil() lies ahead the program only waits for a key, so sleep until the key
//   or that time. WallPace (platform/host/wall_pace.h) does all of this given a WallHost: a
//   back end on a wall clock should use it rather than pace anew. Never block without a
//   bound: the game's waits are loops that call Advance, and end only when it returns.
// Optional (the defaults do nothing, or give 0):
// - WantKey: only a scripted keyboard needs it, to type at the moment the program asks.
// - PlayNotes: a silent back end may drop the notes. One that plays them must never make the
//   game wait, and plays them in order after those handed over before
//   (platform/host/square_wave.h renders them).
// - ClockOrigin: the time of day in seconds for a player (it seeds the random sequence); 0
//   where runs must repeat.
// - QuietUntil: a back end with nothing to do before a modelled time (a replay without a
//   window: its next recorded event) spares the program the Advance calls before it.
// The smallest to copy: the headless one (tests/headless/, about 90 lines: a script of keys,
// the modelled clock as the only clock, no sound). For one on a wall clock copy the page's
// (platform/web/page_backend.*: WallPace, the key table, the square wave, a canvas); the window's
// (platform/sdl/window.*) adds scaling choices, full screen, screenshots and an audio device.
// A recording (platform/replay/) wraps any back end and needs nothing of it.
#include <limits>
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

  // No Advance call is needed before this modelled time: one would deliver nothing, move
  // the clock by nothing and show nothing. The clock then skips those calls, as if each had
  // returned its time.
  virtual double QuietUntil() { return -std::numeric_limits<double>::infinity(); }

  // Seconds the game's clock reads at the start of the run. The random sequence is seeded
  // from the clock, so a player's clock starts at the time of day, as a PC's does; the tests'
  // clock starts at 0, so that their runs repeat exactly.
  virtual double ClockOrigin() const { return 0; }
};

}  // namespace kelmo
