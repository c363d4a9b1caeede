#pragma once
#include <optional>

#include "state/game.h"

namespace kelmo {

// How a stop of the snake ended.
enum class StopOutcome {
  kStep,      // the snake was set going: step at once, without a look-ahead
  kNextPass,  // the step loop starts its next pass from the beginning
  kOver,      // the level or stage has ended (won, lost, quit or left through the passageway)
};

// What a level, a challenge stage and a stage of numbers (the passageway, the bonus stage) each
// do at the steps every stop goes through. RunStop takes them in this order: the tests before
// the trapped test, the trapped test, the tests after it, the wait for a key with the clock
// running, the key; and after every key that does not end the stop, all of it again.
class StopRules {
 public:
  virtual ~StopRules() = default;
  // The window (or the stage's numbers) and what else comes before the trapped test.
  virtual std::optional<StopOutcome> BeforeTrapped(Game& g) = 0;
  // What comes after the trapped test, before the wait.
  virtual std::optional<StopOutcome> AfterTrapped(Game&) { return std::nullopt; }
  // Trapped, or the time ran out in the wait; the stop is over.
  virtual void Lost(Game&) {}
  // The modelled cost of one pass of the wait beyond its poll.
  virtual double WaitPassCost() const { return 0; }
  // The wait does nothing but poll and watch the clock, so a back end may sleep through it
  // between the clock's seconds.
  virtual bool WaitIsIdle() const { return true; }
  // After each pass of the wait that did not run out of time.
  virtual void Waited(Game&) {}
  // The key in lastKey; nothing when the stop starts again from its first step.
  virtual std::optional<StopOutcome> Key(Game& g) = 0;
};

// The snake stopped at a pixel that is not free, until it is set going or its level or stage
// ends.
StopOutcome RunStop(Game& g, StopRules& rules);

// A green box's effect: `count` more green boxes, and the row under the window kept free.
void AddGreenBoxes(Game& g, int count);

}  // namespace kelmo
