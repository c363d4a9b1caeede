#include "game/level_clock.h"

#include <cmath>

#include "game/sound_requests.h"
#include "platform/music.h"

namespace kelmo {

namespace {

void TimeOut(Game& g) {
  ToneIfOn(g, sounds::kTimeOut.frequency, sounds::kTimeOut.ticks);
  g.video.PrintAt(27, 24, "Time has expired", false);
}

// Once a second: lastTick and elapsed brought up to date. False when under a second passed.
bool Tick(Game& g) {
  GameState& s = g.s;
  const double now = g.clock.Now();
  if (now - s.lastTick < 1) return false;
  s.lastTick = now;
  s.elapsed = static_cast<int>(std::floor(s.lastTick - s.startTime));
  return true;
}

}  // namespace

double ClockIdleUntil(const Game& g) {
  // The readings are floats: at the time of day one is off by up to 4 ms.
  constexpr double kReadingSlack = 0.01;
  return g.clock.ModelAt(g.s.lastTick + 1) - kReadingSlack;
}

void CheckClock(Game& g) {
  GameState& s = g.s;
  Video& v = g.video;
  s.resultFlag = kNoResult;
  if (!Tick(g)) return;
  if (s.elapsed >= s.timeToBeat) {
    v.Locate(27, 14);
    v.PrintNumber(s.timeToBeat, true);
    TimeOut(g);
    s.resultFlag = kRefusedOrTimeUp;
  }
  v.Locate(27, 14);
  v.PrintNumber(s.elapsed, true);
}

bool StepLoopClockExpired(Game& g) {
  GameState& s = g.s;
  if (!Tick(g)) return false;
  if (s.elapsed >= s.timeToBeat) {
    TimeOut(g);
    return true;
  }
  g.video.Locate(27, 14);
  g.video.PrintNumber(s.elapsed, true);
  return false;
}

void ResumeClock(Game& g) {
  GameState& s = g.s;
  const double now = g.clock.Now();
  s.startTime = std::floor(now - (s.lastTick - s.startTime));
}

}  // namespace kelmo
