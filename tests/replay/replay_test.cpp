// Replays through the real program: the stored recordings give their pictures, files and
// standings; a fresh recording replays byte for byte; damaged, foreign and cut-short ones are
// handled on one line; the player's own files are never touched.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/run_game.h"
#include "platform/replay/recording.h"
#include "shell/play_to_end.h"
#include "tests/replay/scenarios.h"
#include "tests/support/harness.h"

namespace kelmo {
namespace {

namespace fs = std::filesystem;

const fs::path kStored = fs::path(KELMO_REPLAY_DIR);

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (const char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

struct Ran {
  int status = -1;
  std::string out, err;
};

// The program with `args`, in `cwd`, its temporary directories made under `tmp` (or with
// TMPDIR set to `tmpdir`); its output goes beside `tmp`.
Ran Kelmo(const std::vector<std::string>& args, const fs::path& cwd, const fs::path& tmp,
          const std::optional<std::string>& tmpdir = std::nullopt) {
  // No display: nothing here may open a window.
  std::string command = "cd " + Quoted(cwd.string()) +
                        " && TMPDIR=" + Quoted(tmpdir.value_or(tmp.string())) +
                        " DISPLAY= WAYLAND_DISPLAY= exec " + Quoted(KELMO_BINARY);
  for (const std::string& a : args) command += " " + Quoted(a);
  const fs::path out = tmp.parent_path() / "out.txt";
  const fs::path err = tmp.parent_path() / "err.txt";
  command += " >" + Quoted(out.string()) + " 2>" + Quoted(err.string()) + " </dev/null";
  Ran r;
  const int raw = std::system(command.c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = ReadAll(out);
  r.err = ReadAll(err);
  return r;
}

// A place for one run: the working directory, the temporary directory and the replay's.
struct Work {
  test::TempDir root;
  fs::path cwd = root.path() / "cwd", tmp = root.path() / "tmp", dir = root.path() / "dir",
           shot = root.path() / "shot.png";
  Work() {
    fs::create_directories(cwd);
    fs::create_directories(tmp);
  }
  Ran Replay(const fs::path& recording, bool withDir = true,
             const std::optional<std::string>& tmpdir = std::nullopt) const {
    std::vector<std::string> args = {"--replay", recording.string(), "--headless", "--screenshot",
                                     shot.string()};
    if (withDir) args.insert(args.end(), {"--dir", dir.string()});
    return Kelmo(args, cwd, tmp, tmpdir);
  }
};

// The picture of a PNG as RGBA, read by libpng; empty when it is no PNG.
std::vector<std::uint8_t> Picture(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  EXPECT_EQ(image.width, 640u);
  EXPECT_EQ(image.height, 480u);
  return pixels;
}

// The replay ended as the expected picture, files and standing in `expected` say.
void ExpectAsExpected(const Work& w, const Ran& run, const fs::path& expected) {
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, ReadAll(expected / "standing.txt"));
  const std::vector<std::uint8_t> shown = Picture(w.shot);
  ASSERT_FALSE(shown.empty());
  EXPECT_TRUE(shown == Picture(expected / "screen.png")) << "the last picture differs";
  for (const std::string& file : CarriedFiles()) {
    EXPECT_EQ(fs::exists(w.dir / file), fs::exists(expected / file)) << file;
    EXPECT_EQ(ReadAll(w.dir / file), ReadAll(expected / file)) << file;
  }
}

// Recorded now and replayed: what the game left is what its replay leaves, byte for byte.
TEST(ReplayRoundTrip, ReplaysAFreshRecordingByteForByte) {
  const Work w;
  const fs::path expected = w.root.path() / "expected";
  const replaytest::Made made = replaytest::MakeRecording("top_ten", expected);
  ASSERT_EQ(made.error, "");
  const fs::path recording = w.root.path() / "top_ten.rec";
  WriteAll(recording, made.recording);
  ExpectAsExpected(w, w.Replay(recording), expected);
}

// A recording whose last line lost its line end (an editor's doing) is whole all the same.
TEST(ReplayRoundTrip, ReplaysARecordingWithoutItsLastLineEnd) {
  const Work w;
  std::string text = ReadAll(kStored / "recordings" / "top_ten.rec");
  ASSERT_EQ(text.back(), '\n');
  text.pop_back();
  const fs::path recording = w.root.path() / "top_ten.rec";
  WriteAll(recording, text);
  ExpectAsExpected(w, w.Replay(recording), kStored / "expected" / "top_ten");
}

// The recording's lines, each with its line end.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line + '\n');
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l;
  return text;
}

// Each scenario in every format: those players already hold replay as the new ones do.
class StoredRecording : public ::testing::TestWithParam<std::tuple<std::string, int>> {};

TEST_P(StoredRecording, ReplaysToItsPictureFilesAndStanding) {
  const auto& [name, format] = GetParam();
  const fs::path recording = kStored / "recordings" / replaytest::StoredName(name, format);
  ASSERT_EQ(Lines(ReadAll(recording)).at(0), recording::FirstLine(format) + '\n');
  const Work w;
  ExpectAsExpected(w, w.Replay(recording), kStored / "expected" / name);
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, StoredRecording,
    ::testing::Combine(::testing::Values("won_level", "top_ten", "challenge_stage", "passageway",
                                         "bonus_stage"),
                       ::testing::Range(recording::kOldestFormat, recording::kFormat + 1)),
    [](const auto& param) {
      return std::get<0>(param.param) + "_format_" + std::to_string(std::get<1>(param.param));
    });

// The number of the first line of `lines` that starts with `start`.
std::size_t LineStarting(const std::vector<std::string>& lines, const std::string& start) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind(start, 0) == 0) return i;
  }
  ADD_FAILURE() << "no line starts with " << start;
  return 0;
}

struct Refusal {
  const char* what;
  // Makes the refused recording from the lines of a stored one; returns the line refused.
  std::size_t (*damage)(std::vector<std::string>& lines);
  std::string error;
};

class RefusedRecording : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusedRecording, SaysSoOnOneLineAndPlaysNothing) {
  const Refusal& c = GetParam();
  const Work w;
  std::vector<std::string> lines = Lines(ReadAll(kStored / "recordings" / "top_ten.rec"));
  const std::size_t at = c.damage(lines);
  const fs::path recording = w.root.path() / "bad.rec";
  WriteAll(recording, Joined(lines));
  fs::create_directories(w.dir);
  const Ran run = w.Replay(recording);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "kelmo: " + recording.string() + ":" + std::to_string(at + 1) + ": " + c.error + "\n");
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(fs::is_empty(w.dir));
  EXPECT_FALSE(fs::exists(w.shot));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RefusedRecording,
    ::testing::Values(Refusal{"a damaged line",
                              [](std::vector<std::string>& l) {
                                const std::size_t at = LineStarting(l, "W ");
                                l[at] = "W 0.5 0\n";
                                return at;
                              },
                              "a key line that does not parse"},
                      Refusal{"a line cut in two",
                              [](std::vector<std::string>& l) {
                                const std::size_t at = LineStarting(l, "H ");
                                const std::size_t half = l[at].size() - 9;
                                l[at] = l[at].substr(0, half) + '\n' + l[at].substr(half);
                                return at;
                              },
                              "not a digest"},
                      Refusal{"another program",
                              [](std::vector<std::string>& l) {
                                l[0] = "snake recording 1\n";
                                return std::size_t{0};
                              },
                              "not a kelmo recording"},
                      Refusal{"Windows line ends",
                              [](std::vector<std::string>& l) {
                                for (std::string& line : l) line.insert(line.size() - 1, "\r");
                                return std::size_t{0};
                              },
                              "the line ends in CR LF (Windows line ends); a recording's lines "
                              "end in LF"},
                      Refusal{"a time spelt otherwise",
                              [](std::vector<std::string>& l) {
                                const std::size_t at = LineStarting(l, "H ");
                                l[at].insert(2, "0");
                                return at;
                              },
                              "not a time"},
                      Refusal{"a later version",
                              [](std::vector<std::string>& l) {
                                l[0] = "kelmo recording 3\n";
                                return std::size_t{0};
                              },
                              "a recording of format version 3; this kelmo reads versions 1 "
                              "and 2"},
                      Refusal{"a path for a file name",
                              [](std::vector<std::string>& l) {
                                const std::size_t at = LineStarting(l, "file tolvatt.dat");
                                l[at] = "file ../../tolvatt.dat" + l[at].substr(16);
                                return at;
                              },
                              "a file other than tolva.fil or tolvatt.dat"},
                      Refusal{"a file over the size",
                              [](std::vector<std::string>& l) {
                                const std::size_t at = LineStarting(l, "file tolva.fil");
                                l[at] = "file tolva.fil 2000000\n";
                                return at;
                              },
                              "a file size that does not parse or is over 1048576 bytes"},
                      Refusal{"a line over the length",
                              [](std::vector<std::string>& l) {
                                const std::size_t at = LineStarting(l, "W ");
                                l[at] = "W 0 0 " + std::string(1100, 'x') + "\n";
                                return at;
                              },
                              "a line longer than 1024 bytes"}),
    test::CaseName());

// A game gone otherwise than recorded (here: an end line that does not fit it) is said so,
// whichever part of the end differs.
TEST(ReplayOtherwise, SaysSoWithANonZeroStatus) {
  const std::vector<std::string> lines = Lines(ReadAll(kStored / "recordings" / "top_ten.rec"));
  ASSERT_EQ(lines.back().substr(0, 2), "E ");
  ASSERT_NE(lines.back().find(" exit "), std::string::npos);  // ended by the game itself
  struct Case {
    std::size_t field;  // of the end line: E time nth status how surface palette files...
    std::string said;
  };
  for (const Case& c :
       {Case{1, "the game ended, recorded to end at "}, Case{3, "the exit status is 0, recorded 1"},
        Case{5, "the last picture differs"}, Case{6, "the last palette differs"},
        Case{7, "the file tolva.fil differs"}}) {
    SCOPED_TRACE(c.said);
    const Work w;
    std::vector<std::string> damaged = lines;
    std::string& end = damaged.back();
    std::size_t at = 0;
    for (std::size_t i = 0; i < c.field; ++i) at = end.find(' ', at) + 1;
    // A later end time (written as the writer writes it); elsewhere one digit changed, the
    // number keeping its length.
    if (c.field == 1) {
      end.replace(at, end.find(' ', at) - at, "999");
    } else {
      end[at] = end[at] == '1' ? '2' : '1';
    }
    const fs::path recording = w.root.path() / "otherwise.rec";
    WriteAll(recording, Joined(damaged));
    const Ran run = w.Replay(recording);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("kelmo: the replay went otherwise than the recording at ", 0), 0u)
        << run.err;
    EXPECT_NE(run.err.find(" s: " + c.said), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
  }
}

// Cut at a line, as a kill leaves it: played to its cut and one heartbeat on, then said so.
TEST(ReplayCutShort, PlaysToItsCutAndSaysSo) {
  const Work w;
  const std::vector<std::string> lines = Lines(ReadAll(kStored / "recordings" / "top_ten.rec"));
  const std::vector<std::string> kept(lines.begin(), lines.begin() + std::ssize(lines) * 2 / 3);
  const fs::path recording = w.root.path() / "cut.rec";
  WriteAll(recording, Joined(kept) + "W 1");
  // The last time the part kept reached.
  std::string last;
  for (const std::string& l : kept) {
    if (l[0] == 'W' || l[0] == 'A' || l[0] == 'H') last = l.substr(2, l.find(' ', 2) - 2);
    if (l[0] == 'J') last = l.substr(l.rfind(' ') + 1, l.size() - l.rfind(' ') - 2);
  }
  const Ran run = w.Replay(recording);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "kelmo: the recording was cut short at " + last + " s\n");
  EXPECT_EQ(run.out.substr(0, 16), "player 1: level ");
  EXPECT_EQ(run.out.find("status"), std::string::npos) << "no end was reached: " << run.out;
  EXPECT_FALSE(Picture(w.shot).empty());
}

// Without --dir the replay plays in a temporary directory of its own, removed at the end:
// the files in the working directory stay as they were, and nothing is left behind.
TEST(ReplayFiles, NeverTouchesTheWorkingDirectory) {
  const Work w;
  WriteAll(w.cwd / "tolva.fil", "mine\r\n");
  WriteAll(w.cwd / "tolvatt.dat", "ours\r\n");
  const Ran run = w.Replay(kStored / "recordings" / "challenge_stage.rec", false);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadAll(w.cwd / "tolva.fil"), "mine\r\n");
  EXPECT_EQ(ReadAll(w.cwd / "tolvatt.dat"), "ours\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(w.cwd), fs::directory_iterator()), 2);
  EXPECT_TRUE(fs::is_empty(w.tmp));
}

// A --dir that holds anything is refused before anything is played or a window opens (here
// there is no display, which would be said otherwise): the player's files in it stay whole.
TEST(ReplayFiles, RefusesADirectoryThatHoldsAnything) {
  const fs::path recording = kStored / "recordings" / "top_ten.rec";
  struct Held {
    std::string name;
    std::optional<std::string> bytes;  // nothing: a directory
  };
  for (const Held& held : {Held{"tolva.fil", "2\r\nMax\r\n...\r\n"}, Held{"tolvatt.dat", "Ann\r\n"},
                           Held{"notes.txt", ""}, Held{"old", std::nullopt}}) {
    SCOPED_TRACE(held.name);
    const Work w;
    fs::create_directories(held.bytes ? w.dir : w.dir / held.name);
    if (held.bytes) WriteAll(w.dir / held.name, *held.bytes);
    const Ran run = Kelmo(
        {"--replay", recording.string(), "--dir", w.dir.string(), "--screenshot", w.shot.string()},
        w.cwd, w.tmp);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "kelmo: the directory " + w.dir.string() +
                           " is not empty; a replay puts its copies of the files only in a new "
                           "or empty directory\n");
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(w.shot));
    EXPECT_EQ(std::distance(fs::directory_iterator(w.dir), fs::directory_iterator()), 1);
    if (held.bytes) {
      EXPECT_EQ(ReadAll(w.dir / held.name), *held.bytes);
    }
  }
  // An empty one is taken.
  const Work w;
  fs::create_directories(w.dir);
  ExpectAsExpected(w, w.Replay(recording), kStored / "expected" / "top_ten");
}

// Where TMPDIR is no place for a directory, the replay makes its own in /tmp, as mkdtemp's
// users do.
TEST(ReplayFiles, FallsBackToTmpFromAnUnusableTmpdir) {
  const Work w;
  WriteAll(w.root.path() / "a-file", "");
  for (const std::string& tmpdir :
       {std::string(), (w.root.path() / "missing").string(), (w.root.path() / "a-file").string()}) {
    SCOPED_TRACE("TMPDIR=" + tmpdir);
    const Ran run = w.Replay(kStored / "recordings" / "won_level.rec", false, tmpdir);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, ReadAll(kStored / "expected" / "won_level" / "standing.txt"));
  }
}

// A recording that cannot be made stops the game before its window would open (here there is
// no display at all, which would be said otherwise).
TEST(RecordFile, ThatCannotBeCreatedIsSaidBeforeAnyWindow) {
  const Work w;
  const fs::path recording = w.root.path() / "missing" / "game.rec";
  const Ran run = Kelmo({"--record", recording.string(), "--dir", w.dir.string()}, w.cwd, w.tmp);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "kelmo: cannot create the recording " + recording.string() +
                         ": No such file or directory\n");
  EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace kelmo
