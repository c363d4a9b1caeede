// Replays and recordings: how many modelled seconds a headless replay plays per real second
// (each stored recording, replayed as `kelmo --replay FILE --headless` does), and how large a
// recording grows per modelled minute of play with a key pressed every quarter second.
// replay_bench [replays of each stored recording] [modelled minutes recorded]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"
#include "platform/recorder.h"
#include "platform/recording.h"
#include "platform/replayer.h"
#include "shell/run_game.h"
#include "state/game.h"

namespace {

using namespace kelmo;
namespace fs = std::filesystem;

// A fresh directory for one run's files.
struct Dir {
  Dir() {
    path = fs::temp_directory_path() / ("kelmo-replay-bench-" + std::to_string(::getpid()));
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

// Keys every quarter second for `minutes` of modelled time, from the title screen on: a
// practice game started, steered and conceded, over and over.
void RecordingSize(int minutes) {
  Dir dir;
  Headless headless;
  headless.waitBound = 1;
  const std::vector<std::string> cycle = {"c",          keys::kUp, keys::kLeft, keys::kDown,
                                          keys::kRight, " ",       "c",         " "};
  const int presses = minutes * 60 * 4;
  for (int i = 0; i < presses; ++i)
    headless.TypeAt(0.25 * (i + 1), cycle[static_cast<std::size_t>(i) % cycle.size()]);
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

}  // namespace

int main(int argc, char** argv) {
  const int times = argc > 1 ? std::atoi(argv[1]) : 20;
  const int minutes = argc > 2 ? std::atoi(argv[2]) : 10;
  if (!ReplaySpeed(times)) return 1;
  RecordingSize(minutes);
  return 0;
}
