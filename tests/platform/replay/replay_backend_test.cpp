// The recorder and the replayer over a small program of waits and polls: the replay gives
// the same run, call for call; a run that goes otherwise is caught at the next heartbeat or at
// its end; a recording cut short plays to one heartbeat past its last.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/replay/recorder.h"
#include "platform/replay/recording.h"
#include "platform/replay/replayer.h"
#include "tests/support/harness.h"

namespace kelmo {
namespace {

using recording::TimeText;

const std::vector<std::string> kCarried = {"tolva.fil", "tolvatt.dat"};

// A back end that types as a window does: in the Advance calls it is told, by their number.
// The clock jumps where it is told, as when the program fell behind the wall clock.
struct Window : Backend {
  std::map<int, std::string> keysAt;
  std::map<int, double> jumpsAt;  // seconds the clock moves on
  int calls = 0;
  double Advance(double model, Platform& p) override {
    const int n = calls++;
    if (const auto k = keysAt.find(n); k != keysAt.end()) p.keyboard.Press(k->second);
    if (const auto j = jumpsAt.find(n); j != jumpsAt.end()) return model + j->second;
    return model;
  }
  double ClockOrigin() const override { return 4321.25; }
};

// A few seconds of waits ended by keys, polls and drawing, and what it saw when.
std::vector<std::string> Program(Platform& p, int waits = 6) {
  std::vector<std::string> log;
  const auto note = [&](const std::string& what) {
    const double model = p.clock.Model();
    log.push_back(what + " at " + TimeText(model) + " clock " + TimeText(p.clock.Now()));
  };
  // Two waits in a row, at one modelled time: a key in the first call ends the first, one in
  // the second call the second.
  p.clock.Sleep(1);
  const std::uint64_t first = p.keyboard.Presses();
  p.clock.Sleep(1);
  note("two waits woke with " + std::to_string(first) + " then " +
       std::to_string(p.keyboard.Presses()) + " presses");
  for (int i = 0; i < waits; ++i) {
    p.clock.Sleep(1);
    note("woke with " + std::to_string(p.keyboard.Presses()) + " presses");
    for (std::string k; !(k = p.keyboard.PollKey()).empty();) {
      note("key " + k);
      p.video.SetPixel(10 * i, 10, k[0] % 16);
    }
    p.clock.Hold(0.3);
  }
  TextWriter w;
  for (const std::string& line : log) w.WriteLine(line);
  p.files.Write("tolvatt.dat", w);
  return log;
}

struct Recorded {
  std::string text;
  std::vector<std::string> log;
  double end = 0;
};

// Two keys in Advance calls at one modelled time (the first ends a wait, the second the next
// wait at once), a key in the middle of a hold and a jump of the clock.
Recorded Record(const test::TempDir& dir) {
  std::ofstream(dir.path() / "tolva.fil", std::ios::binary) << "0\r\n";
  Window window;
  window.keysAt = {{0, "a"}, {1, "b"}, {900, keys::kUp}};
  window.jumpsAt = {{1500, 2.5}};
  Recorded r;
  Recorder recorder(
      window, [&r](std::string_view lines) { r.text += lines; }, dir.path(), kCarried);
  Platform p(recorder, dir.path());
  r.log = Program(p);
  r.end = p.clock.Model();
  recorder.End(p, 0);
  return r;
}

recording::Recording ReadBack(const std::string& text) {
  const recording::ReadResult read = recording::Read(text, kCarried);
  EXPECT_EQ(read.error, "");
  return read.recording;
}

std::vector<std::optional<std::string>> FilesOf(const test::TempDir& dir) {
  return {recording::CarriedBytes(dir.path(), "tolva.fil"),
          recording::CarriedBytes(dir.path(), "tolvatt.dat")};
}

// The files the recording carries, put where the replay plays.
void PutFiles(const recording::Recording& r, const test::TempDir& dir) {
  for (const auto& f : r.files) {
    if (f.bytes) std::ofstream(dir.path() / f.name, std::ios::binary) << *f.bytes;
  }
}

TEST(Replay, GivesTheRecordedRunCallForCall) {
  test::TempDir at;
  const Recorded recorded = Record(at);
  // The run is what the recording must catch: both keys at 0 s woke a wait each.
  ASSERT_GE(recorded.log.size(), 3u);
  EXPECT_EQ(recorded.log[0], "two waits woke with 1 then 2 presses at 0 clock 4321.208984375");
  EXPECT_EQ(recorded.log[1], "woke with 3 presses at 0.8980100000000008 clock 4322.14306640625");
  EXPECT_EQ(recorded.log[2].substr(0, 10), "key a at 0");
  const recording::Recording r = ReadBack(recorded.text);
  EXPECT_EQ(r.origin, 4321.25);
  ASSERT_EQ(r.files.size(), 2u);
  EXPECT_EQ(r.files[0].bytes, "0\r\n");
  EXPECT_EQ(r.files[1].bytes, std::nullopt);
  ASSERT_TRUE(r.end);
  EXPECT_FALSE(r.end->closed);

  test::TempDir again;
  PutFiles(r, again);
  Replayer replayer(r, nullptr);
  Platform p(replayer, again.path());
  EXPECT_EQ(Program(p), recorded.log);
  EXPECT_EQ(p.clock.Model(), recorded.end);
  EXPECT_EQ(replayer.Verdict(p, 0, FilesOf(again)), "");
  EXPECT_EQ(FilesOf(again), FilesOf(at));
}

// A run that went otherwise: stopped at the first heartbeat after, or caught at its end.
TEST(Replay, SaysWhereItWentOtherwise) {
  test::TempDir at;
  const Recorded recorded = Record(at);
  const recording::Recording r = ReadBack(recorded.text);
  {
    SCOPED_TRACE("a pixel more");
    test::TempDir again;
    Replayer replayer(r, nullptr);
    Platform p(replayer, again.path());
    p.video.SetPixel(1, 1, 3);
    try {
      Program(p);
      FAIL() << "not stopped";
    } catch (const ReplayStopped& stopped) {
      EXPECT_EQ(stopped.what,
                "the replay went otherwise than the recording at 0 s: the picture differs");
    }
  }
  {
    SCOPED_TRACE("a shorter run");
    test::TempDir again;
    PutFiles(r, again);
    Replayer replayer(r, nullptr);
    Platform p(replayer, again.path());
    Program(p, 5);
    EXPECT_EQ(replayer.Verdict(p, 0, FilesOf(again)).substr(0, 48),
              "the replay went otherwise than the recording at ");
  }
  {
    SCOPED_TRACE("a file or the last picture otherwise");
    test::TempDir again;
    PutFiles(r, again);
    Replayer replayer(r, nullptr);
    Platform p(replayer, again.path());
    Program(p);
    const std::string ok = replayer.Verdict(p, 0, FilesOf(again));
    EXPECT_EQ(ok, "");
    auto files = FilesOf(again);
    files[0] = "1\r\n";
    EXPECT_EQ(replayer.Verdict(p, 0, files), "the replay went otherwise than the recording at " +
                                                 TimeText(recorded.end) +
                                                 " s: the file tolva.fil differs");
    EXPECT_NE(replayer.Verdict(p, 1, FilesOf(again)), "");
    p.video.SetPixel(1, 1, 3);
    EXPECT_EQ(replayer.Verdict(p, 0, FilesOf(again)),
              "the replay went otherwise than the recording at " + TimeText(recorded.end) +
                  " s: the last picture differs");
  }
}

TEST(Replay, CutShortPlaysToOneHeartbeatPastItsLast) {
  test::TempDir at;
  const Recorded recorded = Record(at);
  // Cut after the heartbeat of the third second, and half a line more.
  const std::size_t beat = recorded.text.find("\nH 3");
  ASSERT_NE(beat, std::string::npos);
  const std::size_t cut = recorded.text.find('\n', beat + 1) + 1;
  const recording::Recording r = ReadBack(recorded.text.substr(0, cut) + "A 3.5 0");
  ASSERT_FALSE(r.end);
  const double lastBeat = r.events.back().model;
  ASSERT_GE(lastBeat, 3);
  test::TempDir again;
  PutFiles(r, again);
  Replayer replayer(r, nullptr);
  Platform p(replayer, again.path());
  try {
    Program(p);
    FAIL() << "not stopped";
  } catch (const ReplayStopped& stopped) {
    EXPECT_EQ(stopped.what, "the recording was cut short at " + TimeText(lastBeat) + " s");
  }
  EXPECT_GE(p.clock.Model(), lastBeat + 1);
  EXPECT_LT(p.clock.Model(), lastBeat + 1.01);
}

// The window closed in an Advance call: the replay ends the program in that very call.
TEST(Replay, EndsWhereTheWindowWasClosed) {
  struct Closing : Window {
    double Advance(double model, Platform& p) override {
      if (calls == 700) throw ProgramExit{0};
      return Window::Advance(model, p);
    }
  };
  test::TempDir at;
  Closing window;
  window.keysAt = {{3, "z"}};
  std::string text;
  double closedAt = 0;
  {
    Recorder recorder(
        window, [&text](std::string_view lines) { text += lines; }, at.path(), kCarried);
    Platform p(recorder, at.path());
    EXPECT_THROW(Program(p), ProgramExit);
    closedAt = p.clock.Model();
    recorder.End(p, 0);
  }
  const recording::Recording r = ReadBack(text);
  ASSERT_TRUE(r.end);
  EXPECT_TRUE(r.end->closed);
  test::TempDir again;
  Replayer replayer(r, nullptr);
  Platform p(replayer, again.path());
  EXPECT_THROW(Program(p), ProgramExit);
  EXPECT_EQ(p.clock.Model(), closedAt);
  EXPECT_EQ(replayer.Verdict(p, 0, FilesOf(again)), "");
}

}  // namespace
}  // namespace kelmo
