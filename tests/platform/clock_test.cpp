#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "state/waiting.h"
#include "tests/support/harness.h"

namespace kelmo {
namespace {

using test::Ended;
using test::Harness;

TEST(Clock, NowMovesInWholeTicksAndNeverGoesBack) {
  Harness h;
  float last = h.platform.clock.Now();
  EXPECT_EQ(last, 0.0f);
  for (int i = 0; i < 3000; ++i) {
    h.platform.clock.Spend(0.0007);
    const float now = h.platform.clock.Now();
    ASSERT_GE(now, last);
    const double ticks = now * Clock::kTicksPerSecond;
    ASSERT_NEAR(ticks, std::round(ticks), 1e-3) << now;
    // The reading is the last whole tick at or before the modelled time.
    ASSERT_LE(now, h.platform.clock.Model() + 1e-6);
    ASSERT_GT(now, h.platform.clock.Model() - 1 / Clock::kTicksPerSecond);
    last = now;
  }
}

// A player's clock starts at the time of day, so that the seed taken from it differs from
// one run to the next; the differences the game works with stay the same.
TEST(Clock, NowCountsFromTheBackEndsOrigin) {
  struct FromNoon : Headless {
    double ClockOrigin() const override { return 43200.3; }
  } backend;
  Platform p(backend);
  const float start = p.clock.Now();
  EXPECT_NEAR(start, 43200.3, 1 / Clock::kTicksPerSecond);
  p.clock.Spend(2.5);
  EXPECT_NEAR(p.clock.Now() - start, 2.5, 1.01 / Clock::kTicksPerSecond);

  Headless plain;
  Platform q(plain);
  EXPECT_LT(q.clock.Now(), 1 / Clock::kTicksPerSecond);
}

TEST(Clock, BusyWaitOnNowReachesTheNextTick) {
  Harness h;
  const float t0 = h.platform.clock.Now();
  while (h.platform.clock.Now() <= t0 + 0.05f) {
  }
  EXPECT_NEAR(h.platform.clock.Model(), 1 / Clock::kTicksPerSecond, 0.001);
}

// How a Sleep ends, with the key queue afterwards.
struct SleepCase {
  const char* name;
  int seconds;
  std::optional<double> keyAt;  // a key typed at this modelled time
  bool keyBefore;               // a key already queued when the Sleep begins
  double endsAt;                // modelled time when the Sleep returns
};

TEST(Clock, SleepEndsOnlyOnAKeyPressedDuringIt) {
  const SleepCase cases[] = {
      {"no key: the whole time", 3, std::nullopt, false, 3.0},
      {"key one second in ends it then", 3, 1.0, false, 1.0},
      {"queued key does not shorten it", 3, std::nullopt, true, 3.0},
      {"key after the time does not lengthen it", 3, 5.0, false, 3.0},
      {"zero waits for the key without limit", 0, 200.0, false, 200.0},
  };
  for (const SleepCase& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.backend.waitBound = 1000;
    if (c.keyBefore) h.platform.keyboard.Press("q");
    if (c.keyAt) h.backend.TypeAt(*c.keyAt, "x");
    ASSERT_EQ(h.Run([&](Game& g) { g.clock.Sleep(c.seconds); }), Ended::kReturned);
    EXPECT_NEAR(h.platform.clock.Model(), c.endsAt, 0.01);
    // The key that ended the wait, or was there before it, is still queued.
    const bool keyDuring = c.keyAt && *c.keyAt < c.endsAt + 0.01;
    if (c.keyBefore) {
      EXPECT_EQ(h.platform.keyboard.PollKey(), "q");
    }
    if (keyDuring) {
      EXPECT_EQ(h.platform.keyboard.PollKey(), "x");
    }
    EXPECT_EQ(h.platform.keyboard.PollKey(), "");
  }
}

TEST(Clock, SleepEndsAtOnceOnTheNextScriptedKey) {
  Harness h;
  h.backend.Type("a");
  ASSERT_EQ(h.Run([](Game& g) { g.clock.Sleep(5); }), Ended::kReturned);
  EXPECT_LT(h.platform.clock.Model(), 0.01);
  EXPECT_EQ(h.platform.keyboard.PollKey(), "a");
}

TEST(Clock, HoldLastsItsTimeAndCollectsKeys) {
  Harness h;
  h.backend.TypeAt(0.05, "k");
  h.platform.clock.Hold(0.2);
  EXPECT_NEAR(h.platform.clock.Model(), 0.2, 1e-9);
  EXPECT_EQ(h.platform.keyboard.Queued(), 1u);
}

TEST(Headless, AWaitThatNeverEndsEndsTheRun) {
  {
    SCOPED_TRACE("waiting for a key that no script types");
    Harness h;
    h.backend.waitBound = 5;
    EXPECT_EQ(h.Run([](Game& g) { WaitKey(g); }), Ended::kScriptEnded);
    EXPECT_NEAR(h.platform.clock.Model(), 5, 0.01);
  }
  {
    SCOPED_TRACE("after the script is used up");
    Harness h;
    h.backend.waitBound = 5;
    h.backend.Type("a");
    h.backend.TypeAt(10, "b");
    std::vector<std::string> got;
    EXPECT_EQ(h.Run([&](Game& g) {
      for (;;) got.push_back(WaitKey(g));
    }),
              Ended::kScriptEnded);
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b"}));
    EXPECT_NEAR(h.platform.clock.Model(), 15, 0.01);
  }
  {
    SCOPED_TRACE("a scripted key the program never asks for");
    Harness h;
    h.backend.waitBound = 5;
    h.backend.Type("a");
    EXPECT_EQ(h.Run([](Game& g) {
      for (;;) g.clock.Spend(0.01);
    }),
              Ended::kScriptEnded);
    EXPECT_FALSE(h.backend.ScriptDone());
  }
}

TEST(Headless, TimedKeysWaitForTheUntypedOnesBeforeThem) {
  Harness h;
  h.backend.TypeAt(0.5, "1");
  h.backend.Type("2");
  h.backend.TypeAt(0.1, "3");  // due already, but typed only after "2"
  std::vector<std::string> got;
  ASSERT_EQ(h.Run([&](Game& g) {
    g.clock.Hold(1);  // only timed keys come during a hold
    while (!g.keyboard.PollKey().empty()) got.push_back("held");
    for (int i = 0; i < 2; ++i) got.push_back(WaitKey(g));
  }),
            Ended::kReturned);
  EXPECT_EQ(got, (std::vector<std::string>{"held", "2", "3"}));
}

TEST(Random, SameSeedSameSequenceWithinTheUnitInterval) {
  Random a, b, c;
  a.Randomize(123.45f);
  b.Randomize(123.45f);
  c.Randomize(123.5f);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    const double r = a.Rnd();
    ASSERT_EQ(r, b.Rnd());
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
    differs = differs || r != c.Rnd();
  }
  EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace kelmo
