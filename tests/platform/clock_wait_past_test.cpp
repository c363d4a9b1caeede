// A busy wait on the clock taken many readings at a time, for a back end that is quiet for a
// while: it must end at the very modelled time of the plain loop, bit for bit, with the very
// Advance calls the back end wants, across the edges of the doubles' binades, from the time
// of day on, and past a jump of the clock.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/platform.h"
#include "tests/support/harness.h"

namespace kelmo {
namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();

// Logs each Advance; quiet until `quiet`; the first call from `jumpFrom` on moves the clock
// on by `jumpBy`, as a window fallen behind does.
struct Logging : Backend {
  double origin = 0;
  double quiet = -kNever;
  double jumpFrom = kNever;
  double jumpBy = 0;
  std::vector<double> calls;
  double Advance(double model, Platform& /*p*/) override {
    calls.push_back(model);
    if (model < jumpFrom) return model;
    jumpFrom = kNever;
    return model + jumpBy;
  }
  double QuietUntil() override { return quiet; }
  double ClockOrigin() const override { return origin; }
};

struct Case {
  const char* what;
  double origin;
  double start;    // modelled seconds spent before the wait
  double past;     // the wait's reading, from the reading at its start
  double quietBy;  // from the start; -kNever: never quiet
  double jumpAt = kNever;
};

struct Ran {
  double model;
  std::vector<double> calls;  // those at or after `from`
};

Ran Wait(const Case& c, bool atOnce) {
  Logging backend;
  backend.origin = c.origin;
  backend.jumpFrom = c.start + c.jumpAt;
  backend.jumpBy = 0.37;
  Platform p(backend);
  p.clock.Spend(c.start);
  if (atOnce) backend.quiet = c.start + c.quietBy;
  const double reading = p.clock.Now() + c.past;
  if (atOnce) {
    p.clock.WaitPast(reading);
  } else {
    while (p.clock.Now() <= reading) {
    }
  }
  Ran r{p.clock.Model(), {}};
  for (const double t : backend.calls)
    if (!atOnce || t >= backend.quiet) r.calls.push_back(t);
  return r;
}

class WaitPast : public ::testing::TestWithParam<Case> {};

TEST_P(WaitPast, EndsWhereTheLoopEndsWithTheCallsWanted) {
  const Case& c = GetParam();
  const Ran plain = Wait(c, false);
  const Ran atOnce = Wait(c, true);
  EXPECT_EQ(atOnce.model, plain.model);  // exactly
  // The plain loop's calls from the quiet back end's horizon on, each at its time.
  std::vector<double> wanted;
  for (const double t : plain.calls)
    if (t >= c.start + c.quietBy) wanted.push_back(t);
  ASSERT_EQ(atOnce.calls.size(), wanted.size());
  for (std::size_t i = 0; i < wanted.size(); ++i) ASSERT_EQ(atOnce.calls[i], wanted[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Clock, WaitPast,
    ::testing::Values(Case{"from the start of the run", 0, 0, 0.05, kNever},
                      Case{"a tick, wholly quiet", 0, 3.5, 0.05, kNever},
                      Case{"a tick, never quiet", 0, 3.5, 0.05, -kNever},
                      Case{"across the binade at 1", 0, 0.99, 0.05, kNever},
                      Case{"across the binade at 4, quiet for part", 0, 3.98, 0.1, 0.013},
                      Case{"quiet from the start", 0, 7.2, 0.25, 0},
                      Case{"at the time of day", 43200.3, 12.25, 0.25, 0.11},
                      Case{"a long wait, quiet in its middle", 4321.25, 2047.9, 3, 1.5},
                      Case{"a jump where the back end wants calls", 0, 5, 0.5, 0.2, 0.3},
                      Case{"after an hour of play", 0, 3599.999, 0.25, kNever}),
    test::CaseName());

}  // namespace
}  // namespace kelmo
