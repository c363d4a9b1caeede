/*
 * Runs the loop that the stops of the snake share, while StopRules supplies what differs between
 * them. A key that does not end the stop brings the loop round again, so refused directions add up
 * in the blocked flags until Trapped finds all four set.
 */
#include "game/stop.h"

#include "game/level_clock.h"
#include "game/playfield.h"
#include "game/playfield_colours.h"

namespace kelmo {

namespace {

bool Trapped(const GameState& s) {
  return s.blockedUp + s.blockedDown + s.blockedLeft + s.blockedRight == 4;
}

// Polls until a key is in lastKey, the clock running on; false when the time ran out, even on a
// key just arrived.
bool WaitForKey(Game& g, StopRules& rules) {
  GameState& s = g.s;
  const bool idle = rules.WaitIsIdle();
  const double cost = rules.WaitPassCost();
  // Minus forever lies before any clock time, so a wait that is not idle offers no time to sleep
  // until.
  const auto idleUntil = [&] { return idle ? ClockIdleUntil(g) : -Clock::kForever; };
  s.lastKey.clear();
  Clock::IdleWait wait(g.clock, idleUntil());
  do {
    wait.Until(idleUntil());
    if (cost > 0) g.clock.Spend(cost);
    s.lastKey = g.keyboard.PollKey();
    CheckClock(g);
    if (s.resultFlag == kRefusedOrTimeUp) return false;
    rules.Waited(g);
  } while (s.lastKey.empty());
  return true;
}

}  // namespace

StopOutcome RunStop(Game& g, StopRules& rules) {
  for (;;) {
    if (const std::optional<StopOutcome> end = rules.BeforeTrapped(g)) return *end;
    if (Trapped(g.s)) {
      rules.Lost(g);
      return StopOutcome::kOver;
    }
    if (const std::optional<StopOutcome> end = rules.AfterTrapped(g)) return *end;
    if (!WaitForKey(g, rules)) {
      rules.Lost(g);
      return StopOutcome::kOver;
    }
    if (const std::optional<StopOutcome> end = rules.Key(g)) return *end;
  }
}

void AddGreenBoxes(Game& g, int count) {
  GameState& s = g.s;
  s.boxCount = count;
  s.boxColour = kGreenBox;
  DrawRandomBoxes(g);
  // Boxes can start at row 2, so the row is cleared after they are drawn, between the edges
  // DrawFrameAndWindow stored.
  g.video.DrawLine(s.windowLeft, 2, s.windowRight, 2, kFree);
}

}  // namespace kelmo
