// Replays and recordings: what a picture digest of each format costs, how many modelled
// seconds a headless replay plays per real second (each stored recording, replayed as
// `kelmo --replay FILE --headless` does), how large a recording grows per modelled minute of play with a key pressed every quarter second, and the
// peak memory and time of the program itself replaying each stored recording and the largest
// recording the bounds allow.
// replay_bench [replays of each stored recording] [modelled minutes recorded] [program
//   [directory for the largest recordings]]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/run_game.h"
#include "bench/practice_typist.h"
#include "platform/files.h"
#include "tests/headless/headless.h"
#include "platform/platform.h"
#include "platform/replay/recorder.h"
#include "platform/replay/recording.h"
#include "platform/replay/replayer.h"
#include "platform/video.h"
#include "shell/play_to_end.h"
#include "state/game.h"

namespace {

using namespace kelmo;
namespace fs = std::filesystem;

// A fresh directory for one run's files.
struct Dir {
  Dir() {
    static int made = 0;
    path = fs::temp_directory_path() /
           ("kelmo-replay-bench-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~Dir() { fs::remove_all(path); }
  fs::path path;
};

// Modelled seconds of one replay, or a negative number when it went otherwise.
double ReplayOnce(const recording::Recording& r, const fs::path& dir) {
  for (const auto& f : r.files) {
    fs::remove(dir / f.name);
    if (f.bytes) std::ofstream(dir / f.name, std::ios::binary) << *f.bytes;
  }
  Replayer replayer(r, nullptr);
  Platform p(replayer, dir);
  p.files.SetDurable(false);  // as the program's replay has it
  Game g(p);
  std::string failure;
  int status = 0;
  try {
    status = PlayToEnd(g, failure);
  } catch (const ReplayStopped& stopped) {
    std::fprintf(stderr, "replay_bench: %s\n", stopped.what.c_str());
    return -1;
  }
  std::vector<std::optional<std::string>> files;
  for (const auto& f : r.files) files.push_back(recording::CarriedBytes(dir, f.name));
  const std::string verdict = replayer.Verdict(p, status, files);
  if (!verdict.empty()) {
    std::fprintf(stderr, "replay_bench: %s\n", verdict.c_str());
    return -1;
  }
  return p.clock.Model();
}

bool ReplaySpeed(int times) {
  const fs::path stored = fs::path(KELMO_REPLAY_DIR) / "recordings";
  Dir dir;
  double allModel = 0, allWall = 0;
  for (const auto& entry : fs::directory_iterator(stored)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    const recording::ReadResult read = recording::Read(text, CarriedFiles());
    if (!read.error.empty()) {
      std::fprintf(stderr, "replay_bench: %s: %s\n", entry.path().c_str(), read.error.c_str());
      return false;
    }
    double model = 0;
    const auto wall0 = std::chrono::steady_clock::now();
    for (int i = 0; i < times; ++i) {
      const double m = ReplayOnce(read.recording, dir.path);
      if (m < 0) return false;
      model += m;
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    std::printf("%-20s %6.1f modelled s in %6.3f s: %8.0f modelled s a second\n",
                entry.path().stem().c_str(), model / times, wall / times, model / wall);
    allModel += model;
    allWall += wall;
  }
  std::printf("%-20s %8.0f modelled s a second\n", "all", allModel / allWall);
  return true;
}

// Microseconds of one picture digest of each format, over a black picture and one of 400
// boxes of every colour (format 1 takes runs of black at once).
void DigestSpeed() {
  Video black, boxes;
  std::uint32_t seed = 12345;
  const auto next = [&seed](int below) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(below));
  };
  for (int i = 0; i < 400; ++i) {
    const int x = next(600), y = next(440);
    boxes.FillBox(x, y, x + 6 + next(30), y + 4 + next(20), 1 + next(15));
  }
  for (int format = recording::kOldestFormat; format <= recording::kFormat; ++format) {
    for (const auto& [name, v] : {std::pair<const char*, const Video*>{"black", &black},
                                  {"boxes", &boxes}}) {
      constexpr int kTimes = 2000;
      std::uint64_t sum = 0;
      const auto wall0 = std::chrono::steady_clock::now();
      for (int i = 0; i < kTimes; ++i) sum += recording::SurfaceDigest(*v, format);
      const double wall =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
      std::printf("picture digest, format %d, %s: %6.1f us (%016llx)\n", format, name,
                  wall / kTimes * 1e6, static_cast<unsigned long long>(sum));
    }
  }
}

// Keys every quarter second for `minutes` of modelled time, from the title screen on: a
// practice game started, steered and conceded, over and over.
void RecordingSize(int minutes) {
  Dir dir;
  Headless headless;
  headless.waitBound = 1;
  const int presses = minutes * 60 * 4;
  for (int i = 0; i < presses; ++i)
    headless.TypeAt(
        0.25 * (i + 1),
        bench::kPracticeKeys[static_cast<std::size_t>(i) % bench::kPracticeKeys.size()]);
  std::string text;
  Recorder recorder(
      headless, [&text](std::string_view lines) { text += lines; }, dir.path, CarriedFiles());
  const std::size_t header = text.size();
  Platform p(recorder, dir.path);
  Game g(p);
  std::string failure;
  double model = 0;
  try {
    PlayToEnd(g, failure);
  } catch (const ScriptEnded& e) {
    model = e.model;
  }
  recorder.End(p, 0);
  const double perMinute = static_cast<double>(text.size() - header) / (model / 60);
  std::printf(
      "recording: %zu bytes for %.1f modelled minutes (%zu of them the start): %.0f bytes "
      "a minute, %.0f bytes an hour\n",
      text.size(), model / 60, header, perMinute, perMinute * 60);
}

// Types the next key of a practice game started, steered and conceded over and over, once a
// millisecond of modelled time has passed since the last; the run is closed, as its window
// would be, once the recording holds `most` bytes.
class Typist : public bench::PracticeTypist {
 public:
  Typist(const std::uintmax_t& written, std::uintmax_t most)
      : PracticeTypist(0.001), written_(written), most_(most) {}
  double Advance(double model, Platform& /*p*/) override {
    if (written_ >= most_) throw ProgramExit{0};
    return model;
  }

 private:
  const std::uintmax_t& written_;
  std::uintmax_t most_;
};

// Both files at the largest size the bounds allow: a top ten and a saved game, and lines
// after them.
std::vector<recording::CarriedFile> LargestFiles() {
  const fs::path expected = fs::path(KELMO_REPLAY_DIR) / "expected" / "top_ten";
  std::vector<recording::CarriedFile> files;
  for (const std::string& name : CarriedFiles()) {
    std::ifstream in(expected / name, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    while (bytes.size() < Files::kMostBytesRead) bytes += "padding\r\n";
    bytes.resize(Files::kMostBytesRead);
    files.push_back({name, bytes});
  }
  return files;
}

// The longest recording the bounds allow: the largest files, then a game played with keys
// until the recording is 64 MiB less the room its last lines need.
bool MakeLongest(const fs::path& file) {
  Dir dir;
  for (const auto& f : LargestFiles())
    std::ofstream(dir.path / f.name, std::ios::binary) << *f.bytes;
  std::ofstream out(file, std::ios::binary);
  std::uintmax_t written = 0;
  Typist typist(written, recording::kMostBytes - 4096);
  Recorder recorder(
      typist,
      [&](std::string_view lines) {
        out << lines;
        written += lines.size();
      },
      dir.path, CarriedFiles());
  Platform p(recorder, dir.path);
  Game g(p);
  std::string failure;
  const int status = PlayToEnd(g, failure);
  recorder.End(p, status);
  out.close();
  return out && failure.empty();
}

// The one with the most events: the largest files, then 64 MiB of the shortest key lines, all
// typed into the first wait for a key; it ends there, cut short.
bool MakeDensest(const fs::path& file) {
  std::ofstream out(file, std::ios::binary);
  std::string text = recording::HeaderText(0, LargestFiles());
  constexpr std::string_view kKey = "W 0 0 c\n";
  while (text.size() + kKey.size() <= recording::kMostBytes) text += kKey;
  out << text;
  out.close();
  return static_cast<bool>(out);
}

struct Measured {
  int status = -1;
  double seconds = 0;
  long peakKb = 0;
};

// The program replaying `recording` headless, in a process of its own: its exit status, wall
// time and peak resident memory. Run from a fresh copy of this benchmark (--measure), small:
// a child's peak counts the memory of the process it was forked from until it runs the
// program.
Measured RunReplay(const std::string& program, const fs::path& recording) {
  int out[2];
  if (::pipe(out) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::execl("/proc/self/exe", "replay_bench", "--measure", program.c_str(), recording.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  std::string said;
  char buffer[256];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
    said.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  int raw = 0;
  ::waitpid(pid, &raw, 0);
  Measured m;
  if (std::sscanf(said.c_str(), "%d %lf %ld", &m.status, &m.seconds, &m.peakKb) != 3) m.status = -1;
  return m;
}

// The --measure side: runs the program and prints what RunReplay reads.
int Measure(const char* program, const char* recording) {
  const auto wall0 = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execl(program, program, "--replay", recording, "--headless", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int raw = 0;
  rusage usage{};
  if (pid < 0 || ::wait4(pid, &raw, 0, &usage) != pid) return 1;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  std::printf("%d %.6f %ld\n", WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, seconds, usage.ru_maxrss);
  return 0;
}

// Each stored recording, and the largest two the bounds allow, made in `made` unless there.
bool ReplayMemory(const std::string& program, const fs::path& made) {
  struct Case {
    fs::path recording;
    int status;  // of a replay as the recording says
  };
  std::vector<Case> cases;
  for (const auto& entry : fs::directory_iterator(fs::path(KELMO_REPLAY_DIR) / "recordings"))
    cases.push_back({entry.path(), 0});
  std::sort(cases.begin(), cases.end(),
            [](const Case& a, const Case& b) { return a.recording < b.recording; });
  fs::create_directories(made);
  const fs::path longest = made / "longest.rec", densest = made / "densest.rec";
  if (!fs::exists(longest) && !MakeLongest(longest)) return false;
  if (!fs::exists(densest) && !MakeDensest(densest)) return false;
  cases.push_back({longest, 0});
  cases.push_back({densest, 1});
  for (const Case& c : cases) {
    const Measured m = RunReplay(program, c.recording);
    std::printf("%-16s %9ju bytes: status %d, %7.3f s, peak resident %6.1f MB\n",
                c.recording.stem().c_str(), fs::file_size(c.recording), m.status, m.seconds,
                static_cast<double>(m.peakKb) / 1000);
    if (m.status != c.status) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--measure") return Measure(argv[2], argv[3]);
  const int times = argc > 1 ? std::atoi(argv[1]) : 20;
  const int minutes = argc > 2 ? std::atoi(argv[2]) : 10;
  const std::string program = argc > 3 ? argv[3] : KELMO_BINARY;
  DigestSpeed();
  if (!ReplaySpeed(times)) return 1;
  RecordingSize(minutes);
  // The largest recordings take a minute or two to make: kept where a fourth argument says.
  if (argc > 4) return ReplayMemory(program, argv[4]) ? 0 : 1;
  const Dir made;
  return ReplayMemory(program, made.path) ? 0 : 1;
}
