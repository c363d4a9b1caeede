#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/level_clock.h"
#include "game/play_level.h"
#include "game/status_bar.h"
#include "platform/music.h"
#include "tests/game/snake_stage.h"

namespace kelmo {
namespace {

using test::Ended;
using test::Stage;

// The moments row 27 changed, from column 14 on, and what it showed then.
struct ClockWatch {
  std::vector<std::pair<double, std::string>> shown;
  double expiredAt = -1;
  std::uint64_t version = 0;

  void Watch(Stage& st) {
    st.backend.watch = [this, &st](double model, const Platform& p) {
      if (p.video.Version() == version) return;
      version = p.video.Version();
      const std::string row = st.Row(27, 14, 26);
      if (shown.empty() || shown.back().second != row) shown.emplace_back(model, row);
      if (expiredAt < 0 && row.substr(10, 16) == "Time has expired") expiredAt = model;
    };
  }
  // The elapsed seconds shown, each with the moment it appeared.
  std::vector<std::pair<double, int>> Counts() const {
    std::vector<std::pair<double, int>> counts;
    for (const auto& [model, row] : shown) {
      const std::string number = row.substr(0, 5);
      if (number.find_first_not_of(' ') == std::string::npos) continue;
      counts.emplace_back(model, std::stoi(number));
    }
    return counts;
  }
};

struct TimeOut {
  const char* what;
  bool running;
  int soundOn;
};

TEST(LevelClock, ThirtyOneSecondsRunOutWhenTheCountReachesThirtyOne) {
  const TimeOut cases[] = {
      {"while the snake runs", true, 1},
      {"while it stands", false, 1},
      {"while it stands, sound off", false, 0},
  };
  for (const TimeOut& c : cases) {
    // Running: a slow snake across the whole screen, still going after 31 s.
    Stage st(2, 200, 1, 0);
    GameState& s = st.g.s;
    if (!c.running) st.Pixel(3, 200, 1);
    st.play.stepDelay = 600;
    s.timeToBeat = 31;
    s.soundOn = c.soundOn;
    st.backend.waitBound = 40;
    ClockWatch w;
    w.Watch(st);
    EXPECT_EQ(st.Run([&](Game& g) { RunStepLoop(g, st.play); }), Ended::kScriptEnded);
    EXPECT_GE(w.expiredAt, s.startTime + 31) << c.what;
    EXPECT_LE(w.expiredAt, s.startTime + 32.2) << c.what;
    EXPECT_EQ(s.elapsed, 31) << c.what;
    EXPECT_EQ(s.Player().losses, 1) << c.what;
    EXPECT_EQ(st.Row(27, 24, 16), "Time has expired") << c.what;
    EXPECT_EQ(st.Tones(sounds::kTimeOut.frequency), c.soundOn) << c.what;
    if (c.running)
      EXPECT_LT(s.headX, 638) << c.what;  // it never stopped
    else
      EXPECT_EQ(s.headX, 2) << c.what;
    // Once a second the count, each one the whole seconds since the start.
    const std::vector<std::pair<double, int>> counts = w.Counts();
    ASSERT_GE(counts.size(), 29u) << c.what;
    for (std::size_t i = 0; i + 1 < counts.size() && counts[i + 1].second <= 30; ++i) {
      const auto [at, count] = counts[i + 1];
      EXPECT_GE(at - counts[i].first, 0.99) << c.what << " " << count;
      EXPECT_LE(at - counts[i].first, 1.2) << c.what << " " << count;
      EXPECT_LE(count, at - s.startTime) << c.what;
      EXPECT_GT(count + 1.2, at - s.startTime) << c.what;
    }
  }
}

TEST(LevelClock, CheckClockAnswersInResultFlag) {
  Stage st(100, 100, 1, 0);
  GameState& s = st.g.s;
  s.timeToBeat = 5;
  s.resultFlag = 1;
  CheckClock(st.g);
  EXPECT_EQ(s.resultFlag, 0);  // under a second since the last tick
  st.g.clock.Spend(4.5);
  CheckClock(st.g);
  EXPECT_EQ(s.resultFlag, 0);
  EXPECT_EQ(st.Row(27, 14, 3), " 4 ");
  st.g.clock.Spend(1);
  CheckClock(st.g);
  EXPECT_EQ(s.resultFlag, 1);
  EXPECT_EQ(st.Row(27, 14, 26), " 5        Time has expired");
}

TEST(LevelClock, TheStopWaitRunsOutEvenOnAKeyJustArrived) {
  Stage st(100, 100, 1, 0);
  st.Pixel(101, 100, 1);
  GameState& s = st.g.s;
  s.timeToBeat = 31;
  st.g.clock.Spend(40);
  st.g.keyboard.Press("q");  // taken by the same pass that finds the time gone
  st.backend.waitBound = 50;
  EXPECT_EQ(st.Run([&](Game& g) { HandleStop(g, st.play); }), Ended::kScriptEnded);
  EXPECT_EQ(s.gameMode, 0);
  EXPECT_EQ(s.Player().losses, 1);
  EXPECT_EQ(st.Row(27, 24, 16), "Time has expired");
}

// The clock check has nothing to do until a tick before each second, also on a clock that
// reads the time of day (its readings are floats), and the wait is idle for most of it.
TEST(LevelClock, ItsIdleSpanEndsBeforeEachSecond) {
  for (const double origin : {0.0, 43200.3, 86399.95}) {
    SCOPED_TRACE(origin);
    test::Harness h(origin);
    GameState& s = h.g.s;
    s.currentPlayer = 1;
    s.playerCount = 1;
    s.timeToBeat = 1000;
    s.lastTick = h.g.clock.Now();
    s.startTime = std::floor(s.lastTick);
    double lastSecond = h.g.clock.Model();
    int seconds = 0;
    while (h.g.clock.Model() < 5) {
      const double until = ClockIdleUntil(h.g);
      const double model = h.g.clock.Model();
      const double tick = s.lastTick;
      CheckClock(h.g);
      if (s.lastTick == tick) continue;
      ++seconds;
      ASSERT_GE(model, until) << "a second came while idle";
      EXPECT_GT(until - lastSecond, 0.9) << "idle for so little of the second";
      lastSecond = model;
      h.g.clock.Spend(0.0002);
    }
    EXPECT_GE(seconds, 4);
  }
}

// A standing snake waits for a key idle between the seconds of its clock, and shows each
// second on time.
TEST(LevelClock, TheStopWaitIsIdleBetweenItsSeconds) {
  Stage st(100, 100, 1, 0);
  st.Pixel(101, 100, 1);
  GameState& s = st.g.s;
  s.timeToBeat = 5;
  st.backend.waitBound = 10;
  std::vector<std::pair<double, double>> calls;  // model, idle until
  ClockWatch w;
  w.Watch(st);
  auto shown = st.backend.watch;
  st.backend.watch = [&](double model, const Platform& p) {
    shown(model, p);
    calls.emplace_back(model, p.clock.IdleUntil());
  };
  EXPECT_EQ(st.Run([&](Game& g) { HandleStop(g, st.play); }), Ended::kScriptEnded);
  const std::vector<std::pair<double, int>> counts = w.Counts();
  ASSERT_GE(counts.size(), 4u);
  std::size_t idle = 0;
  for (const auto& [model, until] : calls) {
    if (until <= model) continue;
    ++idle;
    for (const auto& [at, count] : counts)
      ASSERT_FALSE(at > model && at < until) << "count " << count << " at " << at << " while idle";
  }
  EXPECT_GT(static_cast<double>(idle), 0.8 * static_cast<double>(calls.size()));
}

TEST(LevelClock, APauseOfAMinuteAtTenSecondsIsNotCounted) {
  Stage st(100, 100, 1, 0);
  st.Pixel(101, 100, 1);
  GameState& s = st.g.s;
  s.timeToBeat = 31;
  const double start = s.startTime;
  st.backend.TypeAt(start + 10.5, "p");
  st.backend.TypeAt(start + 70.5, "x");
  ClockWatch w;
  w.Watch(st);
  EXPECT_EQ(st.Run([&](Game& g) { RunStepLoop(g, st.play); }), Ended::kScriptEnded);
  int before = -1, after = -1;
  for (const auto& [at, count] : w.Counts()) {
    if (at < start + 10.5) before = count;
    if (after < 0 && at > start + 70.5) after = count;
  }
  EXPECT_EQ(before, 10);
  EXPECT_TRUE(after == 10 || after == 11) << after;
  // The 21 seconds left run out after the pause.
  EXPECT_GE(w.expiredAt, start + 70.5 + 20);
  EXPECT_LE(w.expiredAt, start + 70.5 + 22.2);
  EXPECT_EQ(s.Player().losses, 1);
}

struct Banner {
  const char* what;
  int level;
  double keyAt;       // a key during the banner; 0 for none
  std::string shown;  // row 12 from column 35
  double until;
};

TEST(PlayLevel, TheBannerShowsTheLevelForThreeSecondsOrUntilAKey) {
  const Banner banners[] = {
      {"level 9", 9, 0, " LEVEL 9  ", 3},
      {"level 10", 10, 0, "LEVEL  10 ", 3},
      {"a key ends it early and is thrown away", 9, 1, " LEVEL 9  ", 1},
  };
  for (const Banner& b : banners) {
    Stage st(0, 0, 0, 0);
    GameState& s = st.g.s;
    s.Player().level = b.level;
    s.tailLength = 80 * b.level;
    s.timeToBeat = 2;
    s.soundOn = 0;
    st.backend.waitBound = 15;
    if (b.keyAt > 0) st.backend.TypeAt(b.keyAt, "q");
    std::string shown;
    double until = -1;
    st.backend.watch = [&](double model, const Platform&) {
      const std::string row = st.Row(12, 35, 10);
      if (shown.empty() && row.find("LEVEL") != std::string::npos) shown = row;
      if (!shown.empty() && until < 0 && row.find("LEVEL") == std::string::npos) until = model;
    };
    // The level runs out: the q of the banner never reached the play.
    EXPECT_EQ(st.Run(PlayLevel), Ended::kScriptEnded) << b.what;
    EXPECT_EQ(shown, b.shown) << b.what;
    EXPECT_NEAR(until, b.until, 0.05) << b.what;
    EXPECT_EQ(s.gameMode, 0) << b.what;
    EXPECT_EQ(s.Player().losses, 1) << b.what;
    EXPECT_EQ(st.Row(27, 24, 16), "Time has expired") << b.what;
    EXPECT_EQ(s.headX, 320) << b.what;  // stopped under the start bar
    EXPECT_EQ(s.headY, 374) << b.what;
  }
}

// lastTick still holds the last update of before, so the count is shown as soon as play
// starts, not a second later.
TEST(PlayLevel, TheFirstCountIsShownAsPlayStarts) {
  Stage st(0, 0, 0, 0);
  GameState& s = st.g.s;
  s.tailLength = 80;
  s.timeToBeat = 3;
  s.soundOn = 0;
  st.backend.waitBound = 10;
  double barAt = -1, firstAt = -1;
  std::string first;
  st.backend.watch = [&](double model, const Platform&) {
    if (barAt < 0 && st.Row(27, 1, 13) == "Elapsed Time:") barAt = model;
    const std::string count = st.Row(27, 14, 3);
    if (barAt >= 0 && firstAt < 0 && count != "   ") {
      firstAt = model;
      first = count;
    }
  };
  EXPECT_EQ(st.Run(PlayLevel), Ended::kScriptEnded);
  ASSERT_GE(barAt, 3);
  EXPECT_EQ(first, " 0 ");
  EXPECT_LT(firstAt - barAt, 0.02);
  EXPECT_EQ(s.Player().losses, 1);
}

// One text of the status bar: where, and the colour of each of its characters.
struct Text {
  int row, column;
  std::string text;
  std::string colours;  // per character: 'y' 14, 'r' 12, ' ' blank; empty: all 14
};

TEST(StatusBar, EachTextAtItsPlaceAndTheInitialsInRed) {
  struct Bar {
    const char* what;
    int hearts;
    std::string marks;
    std::vector<Text> row29;
  };
  const Bar bars[] = {
      {"without a heart",
       0,
       "",
       {{29, 46, "       Pause, Sound, Concede, Quit", "       ryyyyy ryyyyy ryyyyyyy ryyy"}}},
      {"with two hearts",
       2,
       "\3\3",
       {{29, 46, "Heart, Pause, Sound, Concede, Quit", "ryyyyy ryyyyy ryyyyy ryyyyyyy ryyy"},
        {28, 63, "\3\3 ", "rr "}}},
  };
  for (const Bar& b : bars) {
    Stage st(0, 0, 0, 0);
    GameState& s = st.g.s;
    PlayerRecord& p = s.Player();
    s.timeToBeat = 120;
    p.level = 7;
    p.score = 1234;
    p.wins = 3;
    p.losses = 12;
    p.lives = 9;
    p.hearts = b.hearts;
    s.heartMarks = b.marks;
    DrawStatusBar(st.g);
    std::vector<Text> texts = {
        {26, 1, "Time to beat: 120 ", ""}, {27, 1, "Elapsed Time:     ", ""},
        {28, 1, "Player: 1 ", ""},         {26, 63, "Level: 7 ", ""},
        {27, 63, "Score: 1234  ", ""},     {26, 48, "Wins:   3 ", ""},
        {27, 48, "Losses: 12 ", ""},       {28, 48, "Life:   9 ", ""},
    };
    texts.insert(texts.end(), b.row29.begin(), b.row29.end());
    for (const Text& t : texts) {
      const int length = static_cast<int>(t.text.size());
      EXPECT_EQ(st.Row(t.row, t.column, length), t.text) << b.what << " row " << t.row;
      for (int i = 0; i < length; ++i) {
        const char want = t.colours.empty() ? (t.text[i] == ' ' ? ' ' : 'y') : t.colours[i];
        const int colour = st.CellColour(t.row, t.column + i);
        EXPECT_EQ(colour, want == 'r'   ? 12
                          : want == 'y' ? 14
                                        : 0)
            << b.what << " row " << t.row << " column " << t.column + i;
      }
    }
    EXPECT_EQ(st.Row(28, 63, 2), b.hearts > 0 ? "\3\3" : "  ") << b.what;
    EXPECT_EQ(st.g.video.TextColour(), 14) << b.what;
  }
}

}  // namespace
}  // namespace kelmo
