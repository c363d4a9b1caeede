#include "state/continue_prompt.h"

#include "platform/pace.h"

namespace kelmo {

namespace {

// Waits until the clock has moved on by more than 0.05 s: the next tick. Nothing else happens
// meanwhile, so a back end on a wall clock may sleep until the tick (a reading or two before:
// the float readings late in the day may need a tick more, read on as they come).
void WaitTick(Game& g) {
  const double t0 = g.clock.Now();
  Clock::IdleWait idle(g.clock, g.clock.NextTick() - pace::kClockRead);
  g.clock.WaitPast(t0 + 0.05);
}

}  // namespace

void ContinuePrompt(Game& g) {
  Video& v = g.video;
  v.SetTextColour(12);
  v.Locate(29, 22);
  v.PrintText("*******                     *******", false);
  v.SetTextColour(14);
  v.Locate(29, 30);
  v.PrintText("Spacebar - Continue", false);

  // One gap blinks in each run of stars, travelling in and out; it lingers a step at each end.
  int position = 17;
  int direction = -1;
  for (;;) {
    position += direction;
    if (position == 10) {
      direction = +1;
      position = 11;
    } else if (position == 18) {
      direction = -1;
      position = 17;
    }
    const int left = 39 - position;
    const int right = 39 + position;
    v.SetTextColour(12);
    v.Locate(29, left);
    v.PrintText(" ", false);
    v.Locate(29, right);
    v.PrintText(" ", false);
    WaitTick(g);
    v.Locate(29, left);
    v.PrintText("*", false);
    v.Locate(29, right);
    v.PrintText("*", false);
    WaitTick(g);
    if (!g.keyboard.PollKey().empty()) break;
  }
  v.SetTextColour(14);
}

}  // namespace kelmo
