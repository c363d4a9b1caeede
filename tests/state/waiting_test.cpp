#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/pace.h"
#include "state/waiting.h"
#include "tests/support/harness.h"

namespace kelmo {
namespace {

using test::Ended;
using test::Harness;

// Each wait that only waits for a key says so to the back end, with its end, for as long as
// it lasts and no longer: a page sleeps through such a wait in one go, and a wait that said so
// wrongly (a timed one as endless, say) would end late there.
TEST(Waiting, AWaitForAKeySaysHowLongItIsIdle) {
  constexpr double kForever = Clock::kForever;
  struct Case {
    const char* name;
    std::function<void(Game&)> wait;
    // The end of the idle wait the program is in at modelled time `model` of the wait.
    std::function<double(double model)> until;
    bool endsOnKey;
  };
  const double blink = Keyboard::kCursorBlink;
  const Case cases[] = {
      {"WaitKey", [](Game& g) { WaitKey(g); }, [](double) { return kForever; }, true},
      {"WaitLastKey", [](Game& g) { WaitLastKey(g); }, [](double) { return kForever; }, true},
      {"Sleep without limit", [](Game& g) { g.clock.Sleep(0); }, [](double) { return kForever; },
       true},
      {"Sleep of three seconds", [](Game& g) { g.clock.Sleep(3); }, [](double) { return 3.0; },
       false},
      {"a held tone", [](Game& g) { g.clock.Hold(0.5); }, [](double) { return 0.5; }, false},
      // Idle until the cursor next blinks, then again until the blink after.
      {"a line entry", [](Game& g) { g.keyboard.ReadLine("", false); },
       [blink](double model) { return blink * (static_cast<int>(model / blink) + 1); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.backend.waitBound = 1000;
    if (c.endsOnKey) h.backend.TypeAt(4.0, keys::kEnter);
    bool waiting = true;
    int seen = 0, wrong = 0, atWorkIdle = 0;
    h.backend.watch = [&](double model, const Platform& p) {
      const double until = p.clock.IdleUntil();
      if (!waiting) {
        if (until > model) ++atWorkIdle;
        return;
      }
      ++seen;
      // Said before the poll that found no key and handed its time over.
      const double expected = c.until(model - pace::kEmptyPoll);
      const bool ok = expected == kForever ? until == kForever : std::abs(until - expected) < 1e-9;
      if (!ok && wrong++ == 0) ADD_FAILURE() << "at " << model << " idle until " << until;
    };
    ASSERT_EQ(h.Run([&](Game& g) {
      c.wait(g);
      waiting = false;
      g.clock.Spend(0.1);  // at work again
    }),
              Ended::kReturned);
    EXPECT_GT(seen, 100);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(atWorkIdle, 0);
  }
}

}  // namespace
}  // namespace kelmo
