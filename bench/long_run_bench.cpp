// The program's memory over a long run: the whole game from start-up, headless, with a key
// every quarter of a modelled second (a practice game started, steered into refused turns and
// conceded, over and over, the game's sounds on), for a day of modelled time. At each
// modelled hour: the peak resident memory and the sound requests made so far.
// A run that keeps nothing of its past stays at its first hour's figure.
// long_run_bench [modelled hours]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/practice_typist.h"
#include "platform/platform.h"
#include "shell/play_to_end.h"
#include "state/game.h"

namespace {

using namespace kelmo;
namespace fs = std::filesystem;

// The kernel's high-water mark of resident memory. getrusage's ru_maxrss trails it by the
// pages not yet counted when it was last brought up to date (here 128 KiB after the first hour).
long PeakKib() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

void Report(int hours, long requests) {
  std::printf("%3d modelled h: peak resident %6ld KiB, %9ld sound requests\n", hours, PeakKib(),
              requests);
  std::fflush(stdout);
}

// Counts the requests; keeps none of them.
struct Counter : SoundObserver {
  long requests = 0;
  void Requested(const SoundRequest& /*request*/) override { ++requests; }
};

// A key every quarter of a modelled second; prints the figures at each modelled hour and closes
// the run, as its window would be, after `hours`.
class Typist : public bench::PracticeTypist {
 public:
  Typist(int hours, const Counter& counter)
      : PracticeTypist(0.25), hours_(hours), counter_(counter) {}
  double Advance(double model, Platform& /*p*/) override {
    while (model >= (reported_ + 1) * 3600.0) {
      ++reported_;
      Report(reported_, counter_.requests);
      if (reported_ >= hours_) throw ProgramExit{0};
    }
    return model;
  }

 private:
  int hours_;
  const Counter& counter_;
  int reported_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const int hours = argc > 1 ? std::atoi(argv[1]) : 24;
  const fs::path dir =
      fs::temp_directory_path() / ("kelmo-long-run-bench-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The first report pages in code of its own: made once before the game, so that the
  // figures after it are the game's.
  Report(0, 0);
  Counter counter;
  Typist typist(hours, counter);
  int status = 1;
  {
    Platform p(typist, dir);
    p.sound.Observe(&counter);
    Game g(p);
    std::string failure;
    try {
      status = PlayToEnd(g, failure);
    } catch (const ProgramExit& e) {
      status = e.status;
    }
    if (!failure.empty()) std::fprintf(stderr, "long_run_bench: %s\n", failure.c_str());
  }
  fs::remove_all(dir);
  return status;
}
