#include "platform/host/wall_pace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

#include "platform/clock.h"

namespace kelmo {
namespace {

// A wall clock that moves only when asked: by each sleep (cut short by a key due sooner) and
// by `work` at each reading, the cost of the program's own work. A pace that looks at the
// host again and again within one call without sleeping between is a spin: it throws.
class FakeHost : public WallHost {
 public:
  double Wall() override {
    wall += work;
    return wall;
  }
  void Pump() override {
    if (++pumps > 2) throw std::logic_error("a spin: the host looked at again, nothing slept");
    while (!keyTimes.empty() && keyTimes.front() <= wall) {
      keyTimes.erase(keyTimes.begin());
      ++presses;
    }
    if (wall >= repeatAt) {
      repeatAt = std::numeric_limits<double>::infinity();
      ++presses;
    }
  }
  bool Due() override { return due; }
  void Present() override {
    presents.push_back(wall);
    due = changesAlways;
  }
  void Sleep(double seconds) override {
    pumps = 0;
    ++sleeps;
    if (seconds == 0) ++turns;
    double until = wall + seconds;
    if (!keyTimes.empty() && keyTimes.front() < until) until = keyTimes.front();
    slept += until - wall;
    wall = until;
  }
  std::uint64_t Presses() override { return presses; }
  double IdleUntil() override { return idleUntil; }
  double Wake() override { return repeatAt; }

  double wall = 0;
  double work = 0;
  bool due = false;
  bool changesAlways = false;
  std::vector<double> keyTimes;
  std::vector<double> presents;
  std::uint64_t presses = 0;
  int sleeps = 0;
  int turns = 0;
  double slept = 0;
  double idleUntil = -Clock::kForever;
  double repeatAt = std::numeric_limits<double>::infinity();  // a held key's next repeat
  int pumps = 0;  // since the call began or the last sleep
};

// Loops of calls are bounded too: a pace that never sleeps would leave the fake wall clock
// where it is.
constexpr int kMostCalls = 100000;

double Advance(WallPace& pace, double model, FakeHost& host) {
  host.pumps = 0;
  return pace.Advance(model, host);
}

TEST(WallPace, SleepsOnlyWhenAheadAndMovesTheClockOnWhenFarBehind) {
  struct Case {
    double wall;
    double model;
    double returned;
    double slept;
  };
  const Case cases[] = {
      {1.0, 1.0, 1.0, 0},      // on time
      {1.0, 1.015, 1.015, 0},  // ahead within the lead: no sleep for so little
      {1.0, 1.1, 1.1, 0.1},    // ahead: sleeps until the wall clock has caught up
      {1.0, 0.99, 0.99, 0},    // a little behind: the program catches up by itself
      {1.0, 0.5, 0.98, 0},     // far behind: its clock is moved on to the lag's limit
  };
  for (const Case& c : cases) {
    FakeHost host;
    host.wall = c.wall;
    WallPace pace;
    EXPECT_DOUBLE_EQ(Advance(pace, c.model, host), c.returned) << c.wall << " " << c.model;
    EXPECT_NEAR(host.slept, c.slept, 1e-9) << c.wall << " " << c.model;
  }
}

TEST(WallPace, AKeyOrAHeldKeysRepeatEndsTheSleepAtOnce) {
  for (const bool repeat : {false, true}) {
    SCOPED_TRACE(repeat ? "a repeat" : "a key");
    FakeHost host;
    host.wall = 1.0;
    if (repeat)
      host.repeatAt = 1.03;  // the host's own wake: no key comes from outside to end the sleep
    else
      host.keyTimes = {1.03};
    WallPace pace;
    EXPECT_DOUBLE_EQ(Advance(pace, 1.5, host), 1.5);
    EXPECT_DOUBLE_EQ(host.wall, 1.03);
    EXPECT_EQ(host.presses, 1u);
  }
}

TEST(WallPace, PresentsAtMostOnceAFrameAndOnTimeWhileAsleep) {
  // A picture that changes all the time, the program stepping 2 ms and sleeping between, on a
  // display of 60 Hz and one of 144 Hz.
  for (const double frame : {WallPace::kFrame, 1.0 / 144}) {
    SCOPED_TRACE(1 / frame);
    FakeHost host;
    host.due = true;
    host.changesAlways = true;
    WallPace pace(frame);
    double model = 0;
    for (int call = 0; call < kMostCalls && host.wall < 1.0; ++call)
      model = Advance(pace, model + 0.002, host);
    ASSERT_GE(host.presents.size(), 2u);
    for (std::size_t i = 1; i < host.presents.size(); ++i)
      EXPECT_GE(host.presents[i] - host.presents[i - 1], frame - WallPace::kFrameSlack - 1e-9);
    const double most = 1 + 1 / (frame - WallPace::kFrameSlack);
    EXPECT_GE(static_cast<double>(host.presents.size()), 0.9 / frame);  // on time while asleep
    EXPECT_LE(static_cast<double>(host.presents.size()), most);
    // A sleep is not cut short for a frame that comes just before its end: one wake a frame.
    EXPECT_LE(host.sleeps, static_cast<int>(host.presents.size()) + 1);
  }
}

TEST(WallPace, AChangeMadeBeforeALongSleepIsShownAFrameAfterTheLast) {
  FakeHost host;
  host.due = true;
  WallPace pace;
  Advance(pace, 0, host);  // presented at 0
  host.due = true;         // drawn again at once, then a long wait
  EXPECT_DOUBLE_EQ(Advance(pace, 0.2, host), 0.2);
  ASSERT_EQ(host.presents.size(), 2u);
  EXPECT_NEAR(host.presents[1], WallPace::kFrame - WallPace::kFrameSlack, 1e-9);
}

TEST(WallPace, APictureThatDoesNotChangeIsNotPresented) {
  FakeHost host;
  WallPace pace;
  double model = 0;
  for (int call = 0; call < kMostCalls && host.wall < 1.0; ++call)
    model = Advance(pace, model + 0.002, host);
  EXPECT_TRUE(host.presents.empty());
}

TEST(WallPace, AProgramThatNeverGetsAheadStillGivesTheSystemItsTurn) {
  FakeHost host;
  host.work = 0.001;  // every reading of the clock finds the program a little further behind
  WallPace pace;
  double model = 0;
  for (int call = 0; call < kMostCalls && host.wall < 1.0; ++call)
    model = Advance(pace, model + 0.0001, host);
  EXPECT_GE(host.turns, 19);  // every kLongestBusy
  EXPECT_LE(host.turns, 21);
  EXPECT_EQ(host.sleeps, host.turns);  // and never more than a turn
}

TEST(WallPace, AnIdleWaitSleepsInOneGoAndItsClockFollowsTheWallClock) {
  constexpr double kForever = Clock::kForever;
  struct Case {
    const char* name;
    double wall;
    double model;
    double until;
    double keyAt;     // 0: none
    double repeatAt;  // 0: no key held
    double returned;
    double wallAfter;
  };
  const Case cases[] = {
      {"no key: a second at a time", 1.0, 1.0, kForever, 0, 0, 2.0, 2.0},
      {"a key ends it", 1.0, 1.0, kForever, 1.3, 0, 1.3, 1.3},
      {"a held key's repeat ends it", 1.0, 1.0, kForever, 0, 1.4, 1.4, 1.4},
      {"a timed wait ends on time", 1.0, 1.0, 1.25, 0, 0, 1.25, 1.25},
      {"ahead, the wall clock catches up", 1.0, 1.01, 1.5, 0, 0, 1.5, 1.5},
      {"ahead, a key before it has: no further ahead", 1.0, 1.01, 1.5, 1.005, 0, 1.01, 1.005},
      {"far behind, on with the wall clock", 2.0, 1.0, kForever, 0, 0, 3.0, 3.0},
      {"behind, past the wait's end on the wall", 2.0, 1.0, 1.5, 0, 0, 1.5, 2.0},
      {"a wait already over is no idle one", 1.0, 1.0, 1.0, 0, 0, 1.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHost host;
    host.wall = c.wall;
    host.idleUntil = c.until;
    if (c.keyAt > 0) host.keyTimes = {c.keyAt};
    if (c.repeatAt > 0) host.repeatAt = c.repeatAt;
    WallPace pace;
    EXPECT_NEAR(Advance(pace, c.model, host), c.returned, 1e-9);
    EXPECT_NEAR(host.wall, c.wallAfter, 1e-9);
    EXPECT_EQ(host.presses, c.keyAt > 0 || c.repeatAt > 0 ? 1u : 0u);
    EXPECT_LE(host.sleeps, 1);
  }
}

TEST(WallPace, KeysComingFastInAnIdleWaitDoNotRunItsClockAhead) {
  // A key every 20 ms, each costing the program 5 ms of modelled work before it waits again.
  FakeHost host;
  host.idleUntil = Clock::kForever;
  for (int i = 1; i <= 500; ++i) host.keyTimes.push_back(0.02 * i);
  WallPace pace;
  double model = 0;
  for (int call = 0; call < kMostCalls && host.wall < 10; ++call) {
    const std::uint64_t presses = host.presses;
    model = Advance(pace, model, host);
    if (host.presses != presses) model += 0.005;
  }
  EXPECT_LE(model - host.wall, 0.005 + 1e-9);
}

TEST(WallPace, AnIdleWaitShowsItsPictureFirstAndAtMostOnceAFrame) {
  FakeHost host;
  host.due = true;
  WallPace pace;
  double model = Advance(pace, 0, host);  // shown at once
  EXPECT_DOUBLE_EQ(host.wall, 0);
  ASSERT_EQ(host.presents.size(), 1u);
  // Drawn again at once, then a wait for a key: the change is shown a frame after the last
  // picture, and only then does the wait sleep for long.
  host.due = true;
  host.idleUntil = Clock::kForever;
  for (int call = 0; call < kMostCalls && host.presents.size() < 2 && host.wall < 1; ++call)
    model = Advance(pace, model + 0.0002, host);
  ASSERT_EQ(host.presents.size(), 2u);
  EXPECT_GE(host.presents[1], WallPace::kFrame - WallPace::kFrameSlack - 1e-9);
  EXPECT_LE(host.presents[1], WallPace::kFrame + WallPace::kFrameSlack);
  EXPECT_NEAR(host.wall, host.presents[1] + WallPace::kLongestIdle, 1e-9);
  EXPECT_LE(host.sleeps, 3);
}

}  // namespace
}  // namespace kelmo
