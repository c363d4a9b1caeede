#include "platform/wall_pace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace kelmo {
namespace {

// A wall clock that moves only when asked: by each sleep (cut short by a key due sooner) and
// by `work` at each reading, the cost of the program's own work.
class FakeHost : public WallHost {
 public:
  double Wall() override {
    wall += work;
    return wall;
  }
  void Pump() override {
    while (!keyTimes.empty() && keyTimes.front() <= wall) {
      keyTimes.erase(keyTimes.begin());
      ++presses;
    }
  }
  bool Due() override { return due; }
  void Present() override {
    presents.push_back(wall);
    due = changesAlways;
  }
  void Sleep(double seconds) override {
    ++sleeps;
    if (seconds == 0) ++turns;
    double until = wall + seconds;
    if (!keyTimes.empty() && keyTimes.front() < until) until = keyTimes.front();
    slept += until - wall;
    wall = until;
  }
  std::uint64_t Presses() override { return presses; }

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
};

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
    EXPECT_DOUBLE_EQ(pace.Advance(c.model, host), c.returned) << c.wall << " " << c.model;
    EXPECT_NEAR(host.slept, c.slept, 1e-9) << c.wall << " " << c.model;
  }
}

TEST(WallPace, AKeyEndsTheSleepAtOnce) {
  FakeHost host;
  host.wall = 1.0;
  host.keyTimes = {1.03};
  WallPace pace;
  EXPECT_DOUBLE_EQ(pace.Advance(1.5, host), 1.5);
  EXPECT_DOUBLE_EQ(host.wall, 1.03);
  EXPECT_EQ(host.presses, 1u);
}

TEST(WallPace, PresentsAtMostOnceAFrameAndOnTimeWhileAsleep) {
  // A picture that changes all the time, the program stepping 2 ms and sleeping between.
  FakeHost host;
  host.due = true;
  host.changesAlways = true;
  WallPace pace;
  double model = 0;
  while (host.wall < 1.0) model = pace.Advance(model + 0.002, host);
  ASSERT_GE(host.presents.size(), 2u);
  for (std::size_t i = 1; i < host.presents.size(); ++i)
    EXPECT_GE(host.presents[i] - host.presents[i - 1],
              WallPace::kFrame - WallPace::kFrameSlack - 1e-9);
  EXPECT_GE(host.presents.size(), 55u);  // a sleep ends for a frame that is due
  EXPECT_LE(static_cast<double>(host.presents.size()),
            1 + 1 / (WallPace::kFrame - WallPace::kFrameSlack));
}

TEST(WallPace, AChangeMadeBeforeALongSleepIsShownAFrameAfterTheLast) {
  FakeHost host;
  host.due = true;
  WallPace pace;
  pace.Advance(0, host);  // presented at 0
  host.due = true;        // drawn again at once, then a long wait
  EXPECT_DOUBLE_EQ(pace.Advance(0.2, host), 0.2);
  ASSERT_EQ(host.presents.size(), 2u);
  EXPECT_NEAR(host.presents[1], WallPace::kFrame - WallPace::kFrameSlack, 1e-9);
}

TEST(WallPace, APictureThatDoesNotChangeIsNotPresented) {
  FakeHost host;
  WallPace pace;
  double model = 0;
  while (host.wall < 1.0) model = pace.Advance(model + 0.002, host);
  EXPECT_TRUE(host.presents.empty());
}

TEST(WallPace, AProgramThatNeverGetsAheadStillGivesTheSystemItsTurn) {
  FakeHost host;
  host.work = 0.001;  // every reading of the clock finds the program a little further behind
  WallPace pace;
  double model = 0;
  while (host.wall < 1.0) model = pace.Advance(model + 0.0001, host);
  EXPECT_GE(host.turns, 19);  // every kLongestBusy
  EXPECT_LE(host.turns, 21);
  EXPECT_EQ(host.sleeps, host.turns);  // and never more than a turn
}

}  // namespace
}  // namespace kelmo
